// Fuzz target: config.ini of any bytes, read as the game reads it at start-up, with every
// option value then used the way the pages use it (as an index into its choice texts).
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/config.h"
#include "frame/options.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    build_option_table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    set_config_data(reinterpret_cast<const char *>(data), int(size));
    read_display_settings_current();
    options_read_current();
    size_t total = 0;
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            const Option &opt = option_pages[p].options[o];
            int v = option_value({p, o});
            if (opt.count > 0) {
                total += strlen(opt.choices[v]);
            }
        }
    }
    set_config_data("", 0);
    return int(total & 0);
}
