// The text of config.ini with the game's keys set in it: everything else in the file is kept.
#pragma once

#include <string>
#include <vector>

struct ConfigValue {
    const char *section; // without brackets, matched without regard to case
    const char *key;     // matched without regard to case
    std::string value;
};

// Returns `old_text` with each value set, read the way the library's configuration reader reads
// the file. A key that is there gets its value replaced in place (its first line, which is the
// one the reader takes); a missing key goes after the last key of the first block of its own
// section; a missing section goes at the end, in the order of `values`. Lines that hold a zero
// byte confuse the reader about the lines after them, so they are left out and counted in
// *dropped_lines. Every other byte of the old text is kept, so writing the result a second time
// with the same values changes nothing.
std::string config_text_update(const std::string &old_text, const std::vector<ConfigValue> &values,
                               int *dropped_lines);
