// Reading pack sources: pack.txt with the pack's keys and default legend, one text layout per board.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/packc/packc.h"

namespace {

// One table serves both directions: packc_brick_type_by_name searches the words and
// packc_brick_type_name searches the types, so a new legend word needs just one new row here.
struct TypeName {
    const char *word;
    int8_t type;
};

// The words a legend uses for the brick types. Stars are placed unlit; play lights them.
const TypeName type_names[] = {
    {"empty", BRICK_BACK},      {"normal", BRICK_NORMAL},
    {"hard", BRICK_HARD},       {"dhard", BRICK_DHARD},
    {"indest", BRICK_INDEST},   {"invisible", BRICK_INV},
    {"explosive", BRICK_EXPL},  {"up", BRICK_UP},
    {"right", BRICK_RIGHT},     {"down", BRICK_DOWN},
    {"left", BRICK_LEFT},       {"diamond", BRICK_DIAMOND},
    {"rain", BRICK_RAIN},       {"4ball", BRICK_4BALL},
    {"xfire", BRICK_XFIRE},     {"yfire", BRICK_YFIRE},
    {"mystery", BRICK_MYSTERY}, {"key", BRICK_KEY},
    {"lock", BRICK_LOCK},       {"silver", BRICK_SILVER_OFF},
    {"gold", BRICK_GOLD_OFF},   {"slow", BRICK_SLOW},
    {"fast", BRICK_FAST},
};

// The words are lower case and compared exactly, so callers pass their text through lower() first.
// The rgb value holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
struct ColourName {
    const char *word;
    uint32_t rgb;
};

// A bright palette that reads well over dark backgrounds; bevels are added by the game.
const ColourName colour_names[] = {
    {"red", 0xE23A3A},     {"coral", 0xFF6F5E},    {"orange", 0xF5862A},   {"amber", 0xFFAE1F},
    {"yellow", 0xFFD93A},  {"lemon", 0xF2F26A},    {"lime", 0xA6DC36},     {"green", 0x3DBB4E},
    {"emerald", 0x1E9E6A}, {"mint", 0x86E6B8},     {"teal", 0x1AAFA3},     {"cyan", 0x36CDE6},
    {"sky", 0x4FA6F2},     {"blue", 0x3A68E0},     {"navy", 0x2C3C8C},     {"indigo", 0x5848D0},
    {"violet", 0x8C52E0},  {"lavender", 0xB9A2F2}, {"purple", 0xAE3FCB},   {"magenta", 0xE03FAE},
    {"pink", 0xF47FB4},    {"rose", 0xE2577A},     {"peach", 0xFFB68A},    {"cream", 0xF4E6C2},
    {"tan", 0xD6AD78},     {"brown", 0x9C6234},    {"white", 0xF2F2F6},    {"silver", 0xB8C0CC},
    {"grey", 0x8A8F99},    {"steel", 0x6F7A8C},    {"charcoal", 0x4C525C}, {"gold", 0xE6B42E},
};

// Narrows the half-open range [a, b) from both ends. For an all-blank string a meets b and the
// result is empty. The casts matter because isspace is undefined for negative char values.
std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace(static_cast<unsigned char>(s[a]))) {
        a++;
    }
    while (b > a && isspace(static_cast<unsigned char>(s[b - 1]))) {
        b--;
    }
    return s.substr(a, b - a);
}

// Works on its own copy, so callers can look up the lowered word and still quote the user's
// spelling in an error message.
std::string lower(std::string s) {
    for (char &c : s) {
        c = char(tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string upper(std::string s) {
    for (char &c : s) {
        c = char(toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Returns 0, the failure value of the parsers, so they can write "return fail(...)" in one step. A
// null error pointer just drops the message.
int fail(std::string *error, const std::string &file, int line, const std::string &what) {
    if (error) {
        // Line 0 stands for the file as a whole.
        *error = file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
    }
    return 0;
}

// A whole decimal number within [lo, hi].
bool parse_int(const std::string &s, int lo, int hi, int *out) {
    // Nine characters at most, sign included, keep the value at or below 999999999, so atoi below
    // cannot overflow a 32-bit int.
    if (s.empty() || s.size() > 9) {
        return false;
    }
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits. A leading "+" is refused too, by the digit loop.
    if (i == s.size()) {
        return false;
    }
    for (size_t k = i; k < s.size(); k++) {
        if (!isdigit(static_cast<unsigned char>(s[k]))) {
            return false;
        }
    }
    int v = atoi(s.c_str());
    if (v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// Background names become file names: keep them to a safe, plain set of characters.
bool plain_name(const std::string &s) {
    // Neither dots nor slashes pass the test below, so a name cannot carry an extension or lead to
    // another folder.
    if (s.empty() || s.size() > 40) {
        return false;
    }
    for (char c : s) {
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

// Carriage returns are dropped wherever they stand, so CRLF and LF files parse alike. Empty lines
// are kept, which lets callers report index + 1 as the line number. A last line without a newline
// still counts, while a final newline adds no extra line.
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) {
        lines.push_back(cur);
    }
    return lines;
}

// "X = type colour": a legend line. Returns 1 and fills *entry, or 0 with the error.
int parse_legend(const std::string &key, const std::string &value, const std::string &file, int line,
                 PackLegendEntry *entry, std::string *error) {
    // Both callers pass a key of exactly one character, so key[0] exists.
    char symbol = key[0];
    // '.' is the fixed symbol for an empty cell in a grid, and a line starting with '#' is skipped
    // as a comment before it gets here.
    if (symbol == '.' || symbol == '#' || !isgraph(static_cast<unsigned char>(symbol))) {
        return fail(error, file, line, std::string("the legend cannot redefine '") + symbol + "'");
    }
    std::istringstream words(value);
    std::string type_word, colour_word, extra;
    words >> type_word >> colour_word >> extra;
    if (!extra.empty()) {
        return fail(error, file, line, "a legend entry is a brick type and one colour");
    }
    // A missing type leaves type_word empty, which matches no table word and ends in the same
    // error as a misspelt one.
    int type = packc_brick_type_by_name(lower(type_word));
    if (type < 0) {
        return fail(error, file, line, "unknown brick type \"" + type_word + "\"");
    }
    // Bricks the game covers with a picture of their own need no colour.
    uint32_t rgb = type == BRICK_EXPL   ? 0xC03020
                   : type == BRICK_SLOW ? 0x1AAFA3
                   : type == BRICK_FAST ? 0xFF6F5E
                                        : 0x6F6F6F;
    bool covered = type == BRICK_INDEST || type == BRICK_EXPL || type == BRICK_LOCK || type == BRICK_SLOW ||
                   type == BRICK_FAST;
    // Three cases: a solid, uncovered type must name a colour, a covered or non-solid type may
    // name one, and without one the default above stays. So "X = explosive" gives 0xC03020 and "X
    // = explosive red" gives 0xE23A3A.
    if (packc_solid_type(type) && !covered) {
        if (colour_word.empty()) {
            return fail(error, file, line, "the brick type \"" + type_word + "\" needs a colour");
        }
        if (!packc_colour_by_name(lower(colour_word), &rgb)) {
            return fail(error, file, line, "unknown colour \"" + colour_word + "\"");
        }
    } else if (!colour_word.empty() && !packc_colour_by_name(lower(colour_word), &rgb)) {
        return fail(error, file, line, "unknown colour \"" + colour_word + "\"");
    }
    // The entry is written only after every check has passed, so a failed line leaves it
    // untouched.
    entry->symbol = symbol;
    entry->type = int8_t(type);
    entry->colour = rgb;
    return 1;
}

// Replacing an existing symbol keeps symbols unique in the list. The last definition wins, which
// is how a board's legend line overrides the pack's.
void set_legend(std::vector<PackLegendEntry> *legend, const PackLegendEntry &entry) {
    for (PackLegendEntry &e : *legend) {
        if (e.symbol == entry.symbol) {
            e = entry;
            return;
        }
    }
    legend->push_back(entry);
}

// Splits "KEY = value  # comment"; returns false for a line without '='.
bool split_key(const std::string &raw, std::string *key, std::string *value) {
    std::string line = raw;
    // The first '=' splits the line, so a value may contain more of them but a key cannot, and '='
    // cannot serve as a legend symbol.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        return false;
    }
    *key = trim(line.substr(0, eq));
    // A comment may end a line: a '#' with blanks on both sides (a colour is #RRGGBB).
    std::string v = line.substr(eq + 1);
    // The start and end of the value count as blanks here. In "normal #3A68E0 # sea" the first '#'
    // is followed by '3' and stays, the second has blanks around it and cuts the value to "normal
    // #3A68E0".
    for (size_t i = 0; i < v.size(); i++) {
        bool before = i == 0 || isspace(static_cast<unsigned char>(v[i - 1]));
        bool after = i + 1 == v.size() || isspace(static_cast<unsigned char>(v[i + 1]));
        if (v[i] == '#' && before && after) {
            v = v.substr(0, i);
            break;
        }
    }
    *value = trim(v);
    return true;
}

// Unlike a comment at the end of a line, a whole-line comment needs no blank after its '#'.
bool comment_or_blank(const std::string &line) {
    std::string t = trim(line);
    return t.empty() || t[0] == '#';
}

} // namespace

// The match is case-sensitive. parse_legend takes a negative result as an unknown word, so the
// types in the table must not be negative.
int packc_brick_type_by_name(const std::string &word) {
    for (const TypeName &t : type_names) {
        if (word == t.word) {
            return t.type;
        }
    }
    return -1;
}

// Returns a pointer to static text, which the caller must not free. A type without a legend word
// gives "?" rather than null.
const char *packc_brick_type_name(int type) {
    for (const TypeName &t : type_names) {
        if (t.type == type) {
            return t.word;
        }
    }
    return "?";
}

// On failure *rgb is left as it was, so a caller may preload a default. Hex digits may be in
// either case, palette words must be lower case.
int packc_colour_by_name(const std::string &word, uint32_t *rgb) {
    if (word.size() == 7 && word[0] == '#') {
        // Each digit is checked first because strtoul stops quietly at the first bad character:
        // "#12G456" would otherwise come out as 0x12.
        for (size_t i = 1; i < 7; i++) {
            if (!isxdigit(static_cast<unsigned char>(word[i]))) {
                return 0;
            }
        }
        *rgb = uint32_t(strtoul(word.c_str() + 1, nullptr, 16));
        return 1;
    }
    for (const ColourName &c : colour_names) {
        if (word == c.word) {
            *rgb = c.rgb;
            return 1;
        }
    }
    return 0;
}

// Lower case letters are refused, not converted. An empty text passes, so the NAME checks test for
// emptiness themselves.
bool packc_font0_text(const std::string &text) {
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '!')) {
            return false;
        }
    }
    return true;
}

// Decides which cells packc_board_region_picture paints and, in parse_legend, which types may need
// a colour. The range test depends on the order of the brick constants: whatever lies between
// BRICK_SILVER_WHITE and BRICK_GOLD_WHITE counts as not solid.
bool packc_solid_type(int type) {
    return !(type == BRICK_BACK || type == BRICK_INV ||
             (type >= BRICK_SILVER_WHITE && type <= BRICK_GOLD_WHITE));
}

// Keys may come in any order and a repeated key overwrites the earlier value. ID and NAME are
// required, while COL and ICON keep what *pack already holds if absent. After an error, *pack and
// *legend may be partly filled.
int packc_parse_pack_text(const std::string &text, const std::string &file, PackSource *pack,
                          std::vector<PackLegendEntry> *legend, std::string *error) {
    std::vector<std::string> lines = split_lines(text);
    bool have_id = false, have_name = false;
    for (size_t i = 0; i < lines.size(); i++) {
        int ln = int(i) + 1;
        if (comment_or_blank(lines[i])) {
            continue;
        }
        std::string key, value;
        if (!split_key(lines[i], &key, &value) || key.empty()) {
            return fail(error, file, ln, "expected KEY = value");
        }
        // Key length alone tells a legend line from a setting, so a new setting needs a name of at
        // least two characters.
        if (key.size() == 1) {
            PackLegendEntry entry;
            if (!parse_legend(key, value, file, ln, &entry, error)) {
                return 0;
            }
            set_legend(legend, entry);
            continue;
        }
        // Setting names match in any case, but legend symbols do not: 'x' and 'X' are two
        // different symbols.
        std::string k = upper(key);
        if (k == "ID") {
            if (!parse_int(value, 0, 9, &pack->id)) {
                return fail(error, file, ln, "ID is the pack's folder number, 0 to 9");
            }
            have_id = true;
        } else if (k == "NAME") {
            if (value.empty() || value.size() > 39 || !packc_font0_text(value)) {
                return fail(error, file, ln, "NAME: 1 to 39 characters of A-Z, 0-9, space, comma and !");
            }
            pack->name = value;
            have_name = true;
        } else if (k == "COL") {
            uint32_t rgb;
            if (!packc_colour_by_name(lower(value), &rgb)) {
                return fail(error, file, ln, "COL is a colour name or #RRGGBB");
            }
            pack->colour = rgb;
        } else if (k == "ICON") {
            // Only the general range can be checked here, as no board has been read yet.
            // packc_read_pack compares the number with the real board count afterwards.
            if (!parse_int(value, 1, PACKC_MAX_BOARDS, &pack->icon_board)) {
                return fail(error, file, ln, "ICON is the number of the board shown as the icon");
            }
        } else {
            return fail(error, file, ln, "unknown key \"" + key + "\"");
        }
    }
    // A missing key has no line of its own, so the last line is reported. For an empty file that
    // is 0, and fail then names just the file.
    if (!have_id) {
        return fail(error, file, int(lines.size()), "the pack has no ID");
    }
    if (!have_name) {
        return fail(error, file, int(lines.size()), "the pack has no NAME");
    }
    return 1;
}

// Works in two phases sharing the index i: settings and legend lines up to GRID, then the cell
// rows. Legend lines must therefore come before the grid that uses them.
int packc_parse_board_text(const std::string &text, const std::string &file,
                           const std::vector<PackLegendEntry> &pack_legend, PackBoard *board,
                           std::string *error) {
    std::vector<std::string> lines = split_lines(text);
    // A copy, so symbols redefined by this board do not carry over to the next one.
    std::vector<PackLegendEntry> legend = pack_legend;
    bool have_name = false, have_music = false, have_bg = false;
    // plain_name refuses '*', so this value cannot come from a BACKGROUND2 line and marks that
    // none was given.
    board->background2 = "*";
    board->source = file;
    size_t i = 0;
    for (; i < lines.size(); i++) {
        int ln = int(i) + 1;
        if (comment_or_blank(lines[i])) {
            continue;
        }
        // Tested before split_key, which would reject the line for having no '='. The word must
        // stand alone, in any case.
        if (upper(trim(lines[i])) == "GRID") {
            break;
        }
        std::string key, value;
        if (!split_key(lines[i], &key, &value) || key.empty()) {
            return fail(error, file, ln, "expected KEY = value or GRID");
        }
        if (key.size() == 1) {
            PackLegendEntry entry;
            if (!parse_legend(key, value, file, ln, &entry, error)) {
                return 0;
            }
            set_legend(&legend, entry);
            continue;
        }
        std::string k = upper(key);
        if (k == "NAME") {
            if (value.empty() || value.size() > 30 || !packc_font0_text(value)) {
                return fail(error, file, ln, "NAME: 1 to 30 characters of A-Z, 0-9, space, comma and !");
            }
            board->name = value;
            have_name = true;
        } else if (k == "MUSIC") {
            if (!parse_int(value, -1, 99, &board->music)) {
                return fail(error, file, ln, "MUSIC is a tune number, or -1 for none");
            }
            have_music = true;
        } else if (k == "BACKGROUND") {
            if (!plain_name(value)) {
                return fail(error, file, ln, "BACKGROUND is a picture name of letters, digits, _ and -");
            }
            board->background = value;
            have_bg = true;
        } else if (k == "BACKGROUND2") {
            if (!plain_name(value)) {
                return fail(error, file, ln, "BACKGROUND2 is a picture name of letters, digits, _ and -");
            }
            board->background2 = value;
        } else {
            return fail(error, file, ln, "unknown key \"" + key + "\"");
        }
    }
    // Checked before the missing GRID, so a file lacking both is reported for its settings first.
    // Here i equals the number of lines before GRID, or of all lines if there is none.
    if (!have_name || !have_music || !have_bg) {
        return fail(error, file, int(i), "a board needs NAME, MUSIC and BACKGROUND before GRID");
    }
    if (i >= lines.size()) {
        return fail(error, file, int(lines.size()), "the board has no GRID");
    }
    int row = 0;
    // The i++ steps over the GRID line itself.
    for (i++; i < lines.size(); i++) {
        int ln = int(i) + 1;
        // Trailing blanks are forgiven; every row is otherwise exactly 19 characters.
        std::string line = lines[i];
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        // Blank lines are accepted only once the grid is full. Between rows, a blank line fails
        // the width check below as a row of 0 cells. Comments are not recognised from here on
        // either.
        if (line.empty() && row == PACKC_GRID_H) {
            continue;
        }
        if (row >= PACKC_GRID_H) {
            return fail(error, file, ln, "the grid has more than 24 rows");
        }
        // This check must precede the cell loop, which indexes the line up to PACKC_GRID_W - 1.
        if (int(line.size()) != PACKC_GRID_W) {
            return fail(error, file, ln, "a grid row has 19 cells, this one " + std::to_string(line.size()));
        }
        for (int c = 0; c < PACKC_GRID_W; c++) {
            char s = line[size_t(c)];
            if (s == '.') {
                board->type[row][c] = BRICK_BACK;
                board->colour[row][c] = 0;
                continue;
            }
            const PackLegendEntry *found = nullptr;
            for (const PackLegendEntry &e : legend) {
                if (e.symbol == s) {
                    found = &e;
                }
            }
            if (!found) {
                return fail(error, file, ln, std::string("'") + s + "' is not in the legend");
            }
            // The colour is stored for non-solid types as well, whether it was given or is the
            // default grey.
            board->type[row][c] = found->type;
            board->colour[row][c] = found->colour;
        }
        row++;
    }
    // Too many rows were caught in the loop, so only a short grid gets here.
    if (row != PACKC_GRID_H) {
        return fail(error, file, int(lines.size()), "the grid has " + std::to_string(row) + " rows, not 24");
    }
    return 1;
}

// Binary mode leaves line endings to split_lines. An empty file is read successfully and is left
// for the parsers to reject. The limit is 1048576 bytes, and a file of exactly that size already
// fails.
static int read_text(const std::string &path, std::string *text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return 0;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    // Sources are small; anything larger is not a layout.
    return text->size() < (1u << 20);
}

// Reads pack.txt first because its legend is the starting point for every board, then the boards
// in number order until one cannot be read. Any parse error ends the whole read with 0, and *pack
// may then hold only part of the pack.
int packc_read_pack(const std::string &src_dir, PackSource *pack, std::string *error) {
    std::string pack_file = src_dir + "/pack.txt";
    std::string text;
    if (!read_text(pack_file, &text)) {
        return fail(error, pack_file, 0, "cannot read the pack settings");
    }
    std::vector<PackLegendEntry> legend;
    *pack = PackSource();
    if (!packc_parse_pack_text(text, pack_file, pack, &legend, error)) {
        return 0;
    }
    for (int n = 1; n <= PACKC_MAX_BOARDS; n++) {
        char name[32];
        // Two digits with a leading zero: board 1 is "/board01.txt".
        snprintf(name, sizeof(name), "/board%02d.txt", n);
        std::string board_file = src_dir + name;
        if (!read_text(board_file, &text)) {
            break;
        }
        // A fresh board each time round, so nothing set by the previous layout remains in it.
        PackBoard board;
        board.number = n;
        if (!packc_parse_board_text(text, board_file, legend, &board, error)) {
            return 0;
        }
        pack->boards.push_back(board);
    }
    if (pack->boards.empty()) {
        return fail(error, src_dir + "/board01.txt", 0, "the pack has no boards");
    }
    // Boards are numbered without gaps; a later file after a missing one would be left out.
    for (int n = int(pack->boards.size()) + 2; n <= PACKC_MAX_BOARDS; n++) {
        char name[32];
        snprintf(name, sizeof(name), "/board%02d.txt", n);
        if (read_text(src_dir + name, &text)) {
            // The buffer is reused: it held the later file's name and now gets that of the gap.
            snprintf(name, sizeof(name), "/board%02d.txt", int(pack->boards.size()) + 1);
            return fail(error, src_dir + name, 0, "missing, but boards after it exist");
        }
    }
    if (pack->icon_board > int(pack->boards.size())) {
        return fail(error, pack_file, 0, "ICON names a board the pack does not have");
    }
    return 1;
}
