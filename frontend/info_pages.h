// The information pages of the title screen: about, credits and powerup help.
#pragma once

#include <cstdint>

// A line of text of a page, centred on the screen width, in font 0.
struct InfoLine {
    const char *text;
    int32_t y;
    int32_t colour;
};
constexpr int ABOUT_LINES = 6;
constexpr int CREDITS_LINES = 11;
// The lines of the about and credits pages at usable height h, in drawing order.
void about_layout(int h, InfoLine out[ABOUT_LINES]);
void credits_layout(int h, InfoLine out[CREDITS_LINES]);

// One powerup of the help page: its picture's corner and its name's place. The right column's
// names end at -name_x (right-aligned, as draw_text takes a negative x).
constexpr int HELP_ENTRIES = 16;
struct HelpEntry {
    int32_t type; // item type 0..15
    const char *name;
    int32_t picture_x, picture_y;
    int32_t name_x, name_y;
};
void powerup_help_layout(int h, HelpEntry out[HELP_ENTRIES]);

// Each shows its page over the clean title picture and returns when the player leaves it with
// DONE or Escape, after the click and the button's release.
void show_about();
void show_credits();
void show_powerup_help();
