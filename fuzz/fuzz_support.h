// Set-up shared by the fuzz targets: the library started as the game starts it.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The library without a display, reading texts as the game does (8-bit characters: its default
// UTF-8 makes the configuration reader hang on broken sequences) and making pictures in the
// game's 0x00RRGGBB layout.
inline void fuzz_start_library() {
    set_uformat(U_ASCII);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
}

// A fresh folder in the temporary folder ($TMPDIR or /tmp) named for the target, made the
// working folder for the files the target writes, and removed with everything in it when the
// fuzzer ends.
inline void fuzz_enter_temp_dir(const char *tag) {
    static std::string dir;
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pv_" + tag + "_fuzz_XXXXXX";
    if (!mkdtemp(&pattern[0]) || chdir(pattern.c_str()) != 0) {
        abort();
    }
    dir = pattern;
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}
