// mkdata OUT_DIR: runs every registered generator of the default game data.
#include <algorithm>
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "tools/mkdata/mkdata.h"

// Gathers the generator functions that other source files register during static initialization,
// then runs them one after another on the folder given as the argument. The list is a static
// inside a function, so the first registration creates it, whichever file's initializers happen to
// run first.
static std::vector<std::pair<std::string, DataGeneratorFn>> &generators() {
    static std::vector<std::pair<std::string, DataGeneratorFn>> list;
    return list;
}

int register_data_generator(const char *name, DataGeneratorFn fn) {
    generators().emplace_back(name, fn);
    return 1;
}

void mkdata_make_dirs(const std::string &out_dir, const std::string &relative_file) {
    std::string path = out_dir;
    size_t start = 0;
    for (;;) {
        size_t slash = relative_file.find('/', start);
        if (slash == std::string::npos) {
            break;
        }
        // The prefix grows by one folder per slash, parents first; the part after the last slash
        // is taken as the file name and never created.
        path = out_dir + "/" + relative_file.substr(0, slash);
        mkdir(path.c_str(), 0755);
        start = slash + 1;
    }
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: mkdata OUT_DIR\n");
        return 2;
    }
    std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    // Pictures are made in memory with the game's fixed 0x00RRGGBB layout.
    set_uformat(U_ASCII); // as the game: 8-bit texts
    install_allegro(SYSTEM_NONE, &errno, atexit);
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    auto list = generators();
    // Registration order depends on linking, so sorting by name makes the run order repeatable.
    std::sort(list.begin(), list.end());
    int failed = 0;
    for (auto &[name, fn] : list) {
        if (!fn(out)) {
            fprintf(stderr, "mkdata: %s failed\n", name.c_str());
            failed = 1;
        }
    }
    return failed;
}
END_OF_MAIN()
