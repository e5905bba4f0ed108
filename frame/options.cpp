// The option table's contents and the clamped reading of its values.
#include "frame/options.h"

#include <cstring>

#include "frame/log.h"

// Fills the option table from constant rows and reads its values back within bounds.
// build_option_table has to run before values are stored, because it zeroes them with the rest of
// the table. set_option_value stores without a check and option_value clamps at each read, so an
// odd value survives in the table while callers get a usable one.
OptionPage option_pages[OPTION_PAGES];

namespace {

// Choices a row leaves out are null, and the first null ends its list. A row may fill all seven,
// since the copy also stops at OPTION_MAX_CHOICES.
struct OptionRow {
    int page;
    int slot;
    const char *label;
    const char *choices[OPTION_MAX_CHOICES];
};

const char *const page_titles[OPTION_PAGES] = {"GRAPHIC OPTIONS", "SOUND OPTIONS", "CONTROL OPTIONS",
                                               "GAME OPTIONS", "STARTUP OPTIONS"};
// Kept apart from the number of rows: page 3 has seven rows, slots 0 to 6, and 6 here.
const int page_shown[OPTION_PAGES] = {6, 2, 2, 6, 1};

// Page and slot have to agree with the OPT_ constants, and the order of choices is their value:
// HARD stands third and is DIFFICULTY_HARD, 2. Texts are copied with strcpy into 40-byte fields,
// which leaves room for 39 characters.
const OptionRow option_rows[] = {
    {0, 0, "SHADOWS", {"STRONG", "NORMAL", "WEAK", "NONE"}},
    {0, 1, "BRICK EDGES", {"STRONG", "NORMAL", "WEAK", "NONE"}},
    {0, 2, "REFLECTIONS", {"ON", "OFF"}},
    {0, 3, "PARTICLE AMOUNTS", {"HIGH", "MEDIUM", "LOW", "NONE"}},
    {0, 4, "BACKGROUNDS", {"DETAILED", "PLAIN"}},
    {0, 5, "EXPLOSIVE BRICKS", {"ANIMATED", "STATIC"}},
    {1, 0, "MUSIC VOLUME", {"LOUD", "QUITE LOUD", "NORMAL", "LOW", "LOWEST", "OFF"}},
    {1, 1, "SOUND EFFECTS VOLUME", {"LOUD", "QUITE LOUD", "NORMAL", "LOW", "LOWEST", "OFF"}},
    {2, 0, "CONTROL TYPE", {"MOUSE, KEYBOARD", "JOYPAD"}},
    {2, 1, "CONTROL SPEED", {"LOWEST", "LOW", "MEDIUM", "HIGH", "HIGHEST"}},
    {3, 0, "DIFFICULTY", {"FRIENDLY", "NORMAL", "HARD"}},
    {3, 1, "LIGHTABLE STARS", {"ON", "OFF"}},
    {3, 2, "CRYSTALS", {"ON", "OFF"}},
    {3, 3, "COMBINATION HITS", {"ON", "OFF"}},
    {3, 4, "E X T R A", {"ON", "OFF"}},
    {3, 5, "REDUCED COMPUTER POWER", {"ON", "OFF"}},
    {3, 6, "LOGIC RATE", {"LOW (60 FPS)", "MEDIUM (120 FPS)", "HIGH (180 FPS)", "HIGHEST (240 FPS)"}},
    {4, 0, "SCREEN MODE SCREEN", {"ALWAYS", "ONCE MORE", "NOT AGAIN"}},
};

} // namespace

void build_option_table() {
    memset(option_pages, 0, sizeof(option_pages));
    for (int p = 0; p < OPTION_PAGES; p++) {
        strcpy(option_pages[p].title, page_titles[p]);
        option_pages[p].shown = page_shown[p];
    }
    for (const OptionRow &row : option_rows) {
        Option &o = option_pages[row.page].options[row.slot];
        strcpy(o.label, row.label);
        for (int c = 0; c < OPTION_MAX_CHOICES && row.choices[c]; c++) {
            strcpy(o.choices[c], row.choices[c]);
            // Ends as the number of choices: ON and OFF leave 2. A slot without a row keeps count
            // 0.
            o.count = c + 1;
        }
    }
}

int option_value(OptionRef ref) {
    const Option &o = option_pages[ref.page].options[ref.slot];
    if (o.value < 0) {
        return 0;
    }
    // With three choices a stored 7 reads as 2. A slot with count 0 is exempt, as its last choice
    // would be -1.
    if (o.count > 0 && o.value >= o.count) {
        return o.count - 1;
    }
    return o.value;
}

void set_option_value(OptionRef ref, int value) {
    option_pages[ref.page].options[ref.slot].value = value;
}

int options_log_out_of_range() {
    int logged = 0;
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            const Option &opt = option_pages[p].options[o];
            if (opt.count > 0 && (opt.value < 0 || opt.value >= opt.count)) {
                log_line("config.ini: OSCREEN_%d/OPTION_%d (%s) = %d is not one of its choices; %s is used", p, o,
                         opt.label, opt.value, opt.choices[option_value({p, o})]);
                logged++;
            }
        }
    }
    return logged;
}
