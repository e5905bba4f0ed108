// Scrambled files: each byte minus a stream byte drawn from the game's generator.
#include "frame/scrambler.h"

#include <allegro.h>
#include <cstdlib>
#include <vector>

#include "frame/log.h"
#include "frame/safe_file.h"
#include "frame/shutdown.h"
#include "platform/platform.h"

// Keeps one generator state for both gameplay draws and file scrambling, so encoding or decoding a
// file reseeds the sequence that game_rand continues. A scrambled file is a seed byte, a check
// byte and then the text. Writer and reader must draw exactly one stream byte per stored byte, in
// file order, or everything after the slip decodes wrong. Outside release builds load_esf rebuilds
// the file through make_esf before it decodes it into the current configuration.
static uint32_t rand_state = 1;

void game_srand(uint32_t seed) {
    rand_state = seed;
}

int game_rand() {
    // The state wraps modulo 2^32 and the result is bits 16 to 30 of it: from state 1 the next
    // state is 2745024 and the draw is 41.
    rand_state = rand_state * 214013u + 2531011u;
    return int((rand_state >> 16) & 0x7FFF);
}

uint32_t game_rand_state() {
    return rand_state;
}

int scramble_byte(int value, FILE *file) {
    uint8_t stream = uint8_t(game_rand() & 0xFF);
    // The subtraction wraps within a byte: value 5 with stream byte 10 is stored as 251, and
    // unscramble_byte adds the 10 back to reach 5.
    fputc(uint8_t(value - stream), file);
    return 1;
}

int unscramble_byte(FILE *file) {
    int c = fgetc(file);
    // Past the end the byte reads as 0; the callers never read past the size they measured.
    uint8_t stored = c == EOF ? 0 : uint8_t(c);
    uint8_t stream = uint8_t(game_rand() & 0xFF);
    return uint8_t(stored + stream);
}

int make_esf(const char *name) {
    char ini_name[1024], esf_name[1024];
    snprintf(ini_name, sizeof(ini_name), "%s.ini", name);
    snprintf(esf_name, sizeof(esf_name), "%s.esf", name);
    FILE *in = platform_fopen(ini_name, "rb");
    if (!in) {
        return 0;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), in)) > 0) {
        text.append(chunk, got);
    }
    fclose(in);
    // Drawn before esf_encode reseeds the generator, so the seed depends on the sequence so far.
    const uint8_t seed = uint8_t(game_rand() % 256);
    const std::string esf = esf_encode(text, seed);
    return write_file_whole(esf_name, esf.data(), esf.size());
}

int load_esf(const char *name) {
    if (!release_build && !make_esf(name)) {
        return 0;
    }
    char esf_name[1024];
    snprintf(esf_name, sizeof(esf_name), "%s.esf", name);
    FILE *f = platform_fopen(esf_name, "rb");
    if (!f) {
        return 0;
    }
    long size = 0;
    if (fseek(f, 0, SEEK_END) != 0 || (size = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return 0;
    }
    // The two header bytes are not text. A file of two bytes or fewer gives an empty text, and the
    // extra zeroed byte keeps the buffer terminated.
    long text_size = size > 2 ? size - 2 : 0;
    char *buffer = static_cast<char *>(calloc(size_t(text_size) + 1, 1));
    if (!buffer) {
        log_line("Out of memory reading %s", esf_name);
        fclose(f);
        return 0;
    }
    int seed_byte = fgetc(f);
    // The cast undoes the offset modulo 256: a stored 0x10 gives seed 0xD3.
    game_srand(uint8_t((seed_byte == EOF ? 0 : seed_byte) - ESF_SEED_OFFSET));
    // Takes the first stream byte, so the text starts on the second, as esf_encode wrote it.
    int check = unscramble_byte(f);
    if (check != ESF_CHECK_VALUE) {
        log_line("can't decrypt!! : %d", check);
    }
    for (long i = 0; i < text_size; i++) {
        buffer[i] = char(unscramble_byte(f));
    }
    set_config_data(buffer, int(text_size));
    // Allegro keeps its own copy of the configuration data, so the buffer can go.
    free(buffer);
    fclose(f);
    return 1;
}

std::string esf_encode(const std::string &text, uint8_t seed) {
    std::string out;
    out.reserve(text.size() + 2);
    game_srand(seed);
    out.push_back(char(uint8_t(seed + ESF_SEED_OFFSET)));
    out.push_back(char(uint8_t(ESF_CHECK_VALUE - (game_rand() & 0xFF))));
    for (unsigned char c : text) {
        out.push_back(char(uint8_t(c - (game_rand() & 0xFF))));
    }
    return out;
}

std::string esf_decode(const uint8_t *data, size_t size, bool *check_ok) {
    std::string text;
    // Missing header bytes count as 0, so a short or empty input gives an empty text without
    // reading past its end.
    game_srand(uint8_t((size > 0 ? data[0] : 0) - ESF_SEED_OFFSET));
    uint8_t check = uint8_t((size > 1 ? data[1] : 0) + (game_rand() & 0xFF));
    if (check_ok) {
        *check_ok = check == ESF_CHECK_VALUE;
    }
    for (size_t i = 2; i < size; i++) {
        text.push_back(char(uint8_t(data[i] + (game_rand() & 0xFF))));
    }
    return text;
}
