// The default board packs: compiled from the text layouts in data-src/packs/.
#include <cstdio>

#include "tools/mkdata/mkdata.h"
#include "tools/packc/packc.h"

static int make_pack(const std::string &out_dir, int n) {
    std::string src = std::string(PELLAVINE_DATA_SRC) + "/packs/pack" + std::to_string(n);
    std::string dir = "boardpacks/pack" + std::to_string(n);
    mkdata_make_dirs(out_dir, dir + "/config.esf");
    PackSource pack;
    std::string error;
    if (!packc_read_pack(src, &pack, &error)) {
        fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 0;
    }
    // The game refuses to play a pack whose ID is not its folder number.
    if (pack.id != n) {
        fprintf(stderr, "mkdata: %s/pack.txt: ID %d is not the folder number %d\n", src.c_str(), pack.id, n);
        return 0;
    }
    if (!packc_write_pack(pack, out_dir + "/" + dir, &error)) {
        fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 0;
    }
#ifdef PELLAVINE_DEVELOPER
    // A developer build makes config.esf from config.ini each time it reads a pack.
    std::string ini = out_dir + "/" + dir + "/config.ini";
    std::string text = packc_config_text(pack);
    FILE *f = fopen(ini.c_str(), "wb");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
        fprintf(stderr, "mkdata: cannot write %s\n", ini.c_str());
        if (f) {
            fclose(f);
        }
        return 0;
    }
    fclose(f);
#endif
    return 1;
}

static int make_packs(const std::string &out_dir) {
    return make_pack(out_dir, 0) && make_pack(out_dir, 1);
}

MKDATA_GENERATOR("packs", make_packs);
