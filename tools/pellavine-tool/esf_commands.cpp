// pellavine-tool esf: scrambled settings files packed from and unpacked to their text.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frame/scrambler.h"
#include "tools/pellavine-tool/tool.h"

// Turns a settings text into a scrambled file with esf_encode, or prints the text of such a file
// after esf_decode has confirmed its check byte; esf_command picks the direction from the first
// argument.
static int esf_pack(const char *in, const char *out) {
    std::vector<uint8_t> text;
    if (!tool_read_file(in, &text)) {
        return 1;
    }
    // The seed byte is drawn as the game's own conversion draws it.
    game_srand(uint32_t(time(nullptr)));
    // The remainder keeps the seed within 0 to 255. It depends on the clock, so packing the same
    // text twice can give different files.
    uint8_t seed = uint8_t(game_rand() % 256);
    std::string file = esf_encode(std::string(text.begin(), text.end()), seed);
    return tool_write_file(out, file) ? 0 : 1;
}

static int esf_unpack(const char *in) {
    std::vector<uint8_t> data;
    if (!tool_read_file(in, &data)) {
        return 1;
    }
    if (data.size() < 2) {
        return tool_error("%s is too short for a scrambled settings file", in);
    }
    bool check_ok = false;
    std::string text = esf_decode(data.data(), data.size(), &check_ok);
    if (!check_ok) {
        return tool_error("%s is not a scrambled settings file (its check byte does not match)", in);
    }
    // Writing by length passes zero bytes and percent signs through unchanged.
    fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int esf_command(int argc, char **argv) {
    if (argc == 3 && !strcmp(argv[0], "pack")) {
        return esf_pack(argv[1], argv[2]);
    }
    if (argc == 2 && !strcmp(argv[0], "unpack")) {
        return esf_unpack(argv[1]);
    }
    return tool_error("usage: pellavine-tool esf pack IN.ini OUT.esf | esf unpack IN.esf");
}
