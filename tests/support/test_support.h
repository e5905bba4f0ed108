// Helpers shared by the test programs.
#pragma once

#include <string>

// Exit status of a unit test process that reached the game's fatal path (shutdown). Every test
// program ends that way instead of with the game's status 0, so that a test which stops early
// through a fatal error can never pass unnoticed; death tests expect this status.
constexpr int TEST_FATAL_EXIT = 77;

// The library without a display: memory bitmaps with the game's 0x00RRGGBB layout. Idempotent.
void test_init_allegro_memory();

// A fresh empty folder under the system's temporary folder; removed by the caller if wanted.
std::string test_make_temp_dir(const char *tag);

std::string test_read_file(const std::string &path);
void test_write_file(const std::string &path, const std::string &content);
// Writes root/relative, making the missing folders of its path (mode 0755).
void test_write_file_in(const std::string &root, const std::string &relative, const std::string &content);
bool test_file_exists(const std::string &path);

// A shell command's exit status (-1 when it did not exit) and what it wrote to standard output
// and standard error.
struct TestCommand {
    int status = -1;
    std::string output;
};
TestCommand test_run_command(const std::string &cmd);

// A private HOME whose .asoundrc sends ALSA's default device to a raw file instead of a sound
// card: set HOME to the returned folder before the library's sound is installed, and what the
// game plays lands in *capture (Allegro's ALSA output: unsigned 16-bit stereo).
std::string test_make_sound_home(const char *tag, std::string *capture);
