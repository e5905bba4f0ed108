// pellavine-tool pack: compiles a pack written as text layouts into a pack folder of the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/packc/packc.h"
#include "tools/pellavine-tool/tool.h"

// The number N of a folder named packN (its last path component), or -1.
static int folder_number(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    size_t slash = dir.rfind('/');
    std::string name = slash == std::string::npos ? dir : dir.substr(slash + 1);
    if (name.size() == 5 && name.compare(0, 4, "pack") == 0 && name[4] >= '0' && name[4] <= '9') {
        return name[4] - '0';
    }
    return -1;
}

static int pack_build(const char *src, const char *out) {
    PackSource pack;
    std::string error;
    if (!packc_read_pack(src, &pack, &error)) {
        return tool_error("%s", error.c_str());
    }
    // The game plays a pack only from the folder its ID names.
    int n = folder_number(out);
    if (n >= 0 && n != pack.id) {
        return tool_error("%s/pack.txt has ID %d, but the game reads it from %s only as pack %d and "
                          "would refuse it",
                          src, pack.id, out, n);
    }
    tool_init_library();
    if (!packc_write_pack(pack, out, &error)) {
        return tool_error("%s", error.c_str());
    }
    int n_boards = int(pack.boards.size());
    printf("pack %d \"%s\": %d board%s written to %s\n", pack.id, pack.name.c_str(), n_boards,
           n_boards == 1 ? "" : "s", out);
    if (n < 0) {
        printf("install it as boardpacks/pack%d of the game\n", pack.id);
    }
    return 0;
}

int pack_command(int argc, char **argv) {
    if (argc == 3 && !strcmp(argv[0], "build")) {
        return pack_build(argv[1], argv[2]);
    }
    return tool_error("usage: pellavine-tool pack build SRC_DIR OUT_DIR");
}
