// Fuzz target: the title's bottom-line settings from a config.ini of any bytes, and the maker's
// address turned into the page the browser is asked to open.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frontend/title.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    set_config_data(reinterpret_cast<const char *>(data), int(size));
    read_title_settings();
    if (strlen(title_web_address) >= TITLE_LINE_SIZE || strlen(title_credit_line) >= TITLE_LINE_SIZE) {
        abort();
    }
    char url[256];
    if (title_url_of(title_web_address, url, sizeof(url))) {
        // Only an https page may come out, never an option or a local file.
        if (strncmp(url, "https://", 8) != 0 || strchr(url, ' ') || strchr(url, ':') != url + 5) {
            abort();
        }
    }
    set_config_data("", 0);
    return 0;
}
