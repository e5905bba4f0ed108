// Fuzz target: config.ini of any bytes, read as the game reads it at start-up, with every
// option value then used the way the pages use it (as an index into its choice texts); then
// written back as shutdown writes it, and the new text read again by the library's reader.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/config.h"
#include "frame/config_text.h"
#include "frame/options.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    build_option_table();
    return 0;
}

namespace {
// The key's value as the reader finds it in the current configuration.
std::string read_key(const std::string &section, const std::string &key) {
    const char *v = get_config_string(section.c_str(), key.c_str(), "\x01none");
    return v ? v : "";
}

bool is_space(char c) {
    return strchr(" \t\v\f\r", c) != nullptr;
}

// Every first word of a line with the section header before it: a superset of the keys the
// reader finds, whatever it makes of the lines.
std::vector<std::pair<std::string, std::string>> candidate_keys(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        end = end == std::string::npos ? text.size() : end;
        size_t i = pos;
        while (i < end && is_space(text[i])) {
            i++;
        }
        size_t j = i;
        while (j < end && !is_space(text[j]) && text[j] != '=' && text[j] != '#') {
            j++;
        }
        std::string word = text.substr(i, j - i);
        if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
            section = word.substr(1, word.size() - 2);
        } else if (!word.empty() && (section.empty() || (section.front() != '[' && section.back() != ']'))) {
            // (Sections named "[x" or "x]" cannot be asked for: the reader takes both for "[x]".)
            out.push_back({section, word});
        }
        pos = end + 1;
    }
    return out;
}

bool ours(const std::vector<ConfigValue> &values, const std::string &section, const std::string &key) {
    for (const ConfigValue &v : values) {
        if (!strcasecmp(v.section, section.c_str()) && !strcasecmp(v.key, key.c_str())) {
            return true;
        }
    }
    return false;
}
} // namespace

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

    // Shutdown's write: new values for every key of the game, the rest of the file kept.
    static const char *const sections[] = {"OSCREEN_0", "OSCREEN_1", "OSCREEN_2", "OSCREEN_3", "OSCREEN_4"};
    static const char *const keys[] = {"OPTION_0", "OPTION_1", "OPTION_2", "OPTION_3", "OPTION_4",
                                       "OPTION_5", "OPTION_6", "OPTION_7", "OPTION_8", "OPTION_9"};
    std::vector<ConfigValue> values;
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            values.push_back({sections[p], keys[o], std::to_string(option_pages[p].options[o].value + p + o)});
        }
    }
    values.push_back({"screen", "SIZE", std::to_string(cfg_screen_size + 1)});
    values.push_back({"screen", "WINDOW", std::to_string(cfg_window)});
    const std::string old_text(reinterpret_cast<const char *>(data), size);
    int dropped = 0;
    const std::string new_text = config_text_update(old_text, values, &dropped);

    // The reader finds every value the game wrote...
    set_config_data(new_text.data(), int(new_text.size()));
    for (const ConfigValue &v : values) {
        if (read_key(v.section, v.key) != v.value) {
            abort();
        }
    }
    if (dropped == 0) {
        // ...and every other key as it was,
        std::vector<std::pair<std::string, std::string>> others;
        for (const auto &[section, key] : candidate_keys(old_text)) {
            if (!ours(values, section, key)) {
                others.push_back({section, key});
            }
        }
        std::vector<std::string> now;
        for (const auto &[section, key] : others) {
            now.push_back(read_key(section, key));
        }
        set_config_data(old_text.data(), int(old_text.size()));
        for (size_t i = 0; i < others.size(); i++) {
            if (read_key(others[i].first, others[i].second) != now[i]) {
                abort();
            }
        }
    }
    // and a second write of the same values changes nothing.
    int again = 0;
    if (config_text_update(new_text, values, &again) != new_text || again != 0) {
        abort();
    }
    set_config_data("", 0);
    return int(total & 0);
}
