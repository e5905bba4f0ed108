// The option table: five pages of multiple-choice options, holding each option's current value.
#pragma once

#include <cstdint>

constexpr int OPTION_PAGES = 5;
constexpr int OPTIONS_PER_PAGE = 10;
constexpr int OPTION_MAX_CHOICES = 7;

struct Option {
    int32_t count;
    int32_t value;
    char label[40];
    char choices[OPTION_MAX_CHOICES][40];
};

struct OptionPage {
    char title[40];
    int32_t shown;
    Option options[OPTIONS_PER_PAGE];
};

extern OptionPage option_pages[OPTION_PAGES];

// Page and slot of an option.
struct OptionRef {
    int page;
    int slot;
};

constexpr OptionRef OPT_SHADOWS{0, 0};
constexpr OptionRef OPT_BRICK_EDGES{0, 1};
constexpr OptionRef OPT_REFLECTIONS{0, 2};
constexpr OptionRef OPT_PARTICLE_AMOUNTS{0, 3};
constexpr OptionRef OPT_BACKGROUNDS{0, 4};
constexpr OptionRef OPT_EXPLOSIVE_BRICKS{0, 5};
constexpr OptionRef OPT_MUSIC_VOLUME{1, 0};
constexpr OptionRef OPT_SOUND_VOLUME{1, 1};
constexpr OptionRef OPT_CONTROL_TYPE{2, 0};
constexpr OptionRef OPT_CONTROL_SPEED{2, 1};
constexpr OptionRef OPT_DIFFICULTY{3, 0};
constexpr OptionRef OPT_LIGHTABLE_STARS{3, 1};
constexpr OptionRef OPT_CRYSTALS{3, 2};
constexpr OptionRef OPT_COMBINATION_HITS{3, 3};
constexpr OptionRef OPT_EXTRA{3, 4};
constexpr OptionRef OPT_REDUCED_POWER{3, 5};
constexpr OptionRef OPT_LOGIC_RATE{3, 6};
constexpr OptionRef OPT_SCREEN_MODE_SCREEN{4, 0};

// Choice values that the game tests by name.
constexpr int DIFFICULTY_FRIENDLY = 0;
constexpr int DIFFICULTY_NORMAL = 1;
constexpr int DIFFICULTY_HARD = 2;
constexpr int CONTROL_MOUSE_KEYBOARD = 0;
constexpr int CONTROL_JOYPAD = 1;
constexpr int CHOICE_ON = 0;
constexpr int CHOICE_OFF = 1;
constexpr int VOLUME_OFF = 5;
constexpr int PARTICLES_HIGH = 0;
constexpr int PARTICLES_MEDIUM = 1;
constexpr int PARTICLES_LOW = 2;
constexpr int PARTICLES_NONE = 3;
constexpr int BACKGROUNDS_DETAILED = 0;
constexpr int BACKGROUNDS_PLAIN = 1;
constexpr int EXPLOSIVE_BRICKS_ANIMATED = 0;
constexpr int EXPLOSIVE_BRICKS_STATIC = 1;
constexpr int SCREEN_MODE_ALWAYS = 0;
constexpr int SCREEN_MODE_ONCE_MORE = 1;
constexpr int SCREEN_MODE_NOT_AGAIN = 2;
constexpr int LOGIC_RATE_HIGHEST = 3;

// Fills the table's titles, labels and choices; every value 0.
void build_option_table();

// The option's value as the game uses it: a value read from config.ini outside the option's
// choices is clamped to the nearest choice, so it can index the choice texts. The stored
// value is left as read, and written back unchanged.
int option_value(OptionRef ref);
void set_option_value(OptionRef ref, int value);

// One log line for each value of an option with choices that lies outside them (read from
// config.ini at start-up), naming the choice that is used instead. Returns the number of lines.
int options_log_out_of_range();
