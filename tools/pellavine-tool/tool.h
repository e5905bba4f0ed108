// pellavine-tool's shared helpers: messages, files and the library set-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes "pellavine-tool: " and the message to standard error; returns 1 (the exit status).
int tool_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reads a whole file; false (with a message) when it cannot be read.
bool tool_read_file(const std::string &path, std::vector<uint8_t> *data);
struct BITMAP;
struct RGB;

// Writes a whole file or nothing (write_file_whole); false with a message.
bool tool_write_file(const std::string &path, const std::string &data);
// Writes a picture as a BMP file the same way: 8-bit with `palette`, else 24-bit.
bool tool_save_picture(const std::string &path, BITMAP *picture, const RGB *palette);

// The library without a display, the game's colour layout and a SAF buffer of the game's size.
void tool_init_library();

// The command groups; argv[0] is the group's first argument after its name.
int safi_command(int argc, char **argv);
int esf_command(int argc, char **argv);
int board_command(int argc, char **argv);
int pack_command(int argc, char **argv); // pack_commands.cpp
int replay_command(int argc, char **argv); // replay_commands.cpp

// config.ini of the current folder kept as it is, also when the game's code leaves through its
// fatal path (whose shutdown writes config.ini); such an exit ends the tool with status 1.
void tool_protect_config(); // board_render.cpp
