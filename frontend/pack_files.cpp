// Names, reading and the scrambled byte stream of the files a pack keeps for its players.
#include "frontend/pack_files.h"

#include <cstdio>

#include "frame/scrambler.h"
#include "platform/platform.h"

// Builds a pack file's path, loads the file into memory, and scrambles or unscrambles bytes. The
// key stream is the shared generator: a start call seeds it and each later byte takes one draw, so
// reader and writer must draw in the same order with no stray draw in between.
int pack_file_name(const char *stem, int pack, int difficulty, char *out, size_t size) {
    if (pack < 0 || pack > PACK_FILE_MAX_PACK || difficulty < 0 || difficulty > PACK_FILE_MAX_DIFFICULTY) {
        return 0;
    }
    int n = snprintf(out, size, "boardpacks/pack%d/%s%d.lst", pack, stem, difficulty);
    return n > 0 && size_t(n) < size;
}

int pack_file_read(const char *path, std::vector<uint8_t> *bytes) {
    bytes->clear();
    FILE *f = platform_fopen(path, "rb");
    if (!f) {
        return 0;
    }
    uint8_t chunk[1024];
    size_t got;
    while (bytes->size() <= PACK_FILE_MAX_BYTES && (got = fread(chunk, 1, sizeof(chunk), f)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    fclose(f);
    // Reading goes by chunks, so up to 5120 bytes can be here; 4097 are kept, still one over the
    // limit.
    if (bytes->size() > PACK_FILE_MAX_BYTES + 1) {
        bytes->resize(PACK_FILE_MAX_BYTES + 1);
    }
    return 1;
}

void scrambled_read_start(ScrambledReader *r, const uint8_t *data, size_t size) {
    r->data = data;
    r->size = size;
    r->at = 1;
    r->overrun = size < 1;
    game_srand(uint8_t((size > 0 ? data[0] : 0) - ESF_SEED_OFFSET));
}

int scrambled_read(ScrambledReader *r) {
    const uint8_t stream = uint8_t(game_rand() & 0xFF);
    if (r->at >= r->size) {
        r->overrun = 1;
        return 0;
    }
    return uint8_t(r->data[r->at++] + stream);
}

void scrambled_write_start(std::vector<uint8_t> *out) {
    const uint8_t seed = uint8_t(game_rand() % 256);
    game_srand(seed);
    out->push_back(uint8_t(seed + ESF_SEED_OFFSET));
}

void scrambled_write(std::vector<uint8_t> *out, int value) {
    // Wraps modulo 256: value 100 with draw 200 is stored as 156, and 156 + 200 reads back as 100.
    out->push_back(uint8_t(value - (game_rand() & 0xFF)));
}
