// Setting keys in the text of config.ini as the library's reader sees it, keeping every other byte.
#include "frame/config_text.h"

#include <cstring>

namespace {

// One line of the file as the reader splits it: its content, then its line break (if any).
struct Line {
    std::string text;
    size_t content_end; // where the line break starts
    enum { OTHER, SECTION, KEY } kind;
    size_t name_begin, name_end; // the first word: a section header or a key's name
    size_t value_begin;          // KEY: after the spaces and '=' that follow the name
};

bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The reader's words: a name runs to a space, '=' or '#'. A line whose name starts with '['
// and ends with ']' starts a section; a line starting with '#' is a comment.
void parse(Line &line) {
    const std::string &t = line.text;
    size_t e = line.content_end;
    size_t i = 0;
    while (i < e && is_space(uint8_t(t[i]))) {
        i++;
    }
    line.kind = Line::OTHER;
    line.name_begin = line.name_end = line.value_begin = i;
    if (i == e || t[i] == '#') {
        return;
    }
    while (i < e && !is_space(uint8_t(t[i])) && t[i] != '=' && t[i] != '#') {
        i++;
    }
    line.name_end = i;
    size_t n = line.name_end - line.name_begin;
    if (n == 0) {
        return;
    }
    if (n >= 2 && t[line.name_begin] == '[' && t[line.name_end - 1] == ']') {
        line.kind = Line::SECTION;
        return;
    }
    line.kind = Line::KEY;
    while (i < e && (is_space(uint8_t(t[i])) || t[i] == '=')) {
        i++;
    }
    line.value_begin = i;
}

// The game's names are plain ASCII; the reader folds case the same way for those letters.
bool same_name(const std::string &t, size_t begin, size_t end, const std::string &name) {
    if (end - begin != name.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char a = uint8_t(t[begin + i]);
        unsigned char b = uint8_t(name[i]);
        if (a >= 'A' && a <= 'Z') {
            a = uint8_t(a + 32);
        }
        if (b >= 'A' && b <= 'Z') {
            b = uint8_t(b + 32);
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

bool is_blank(const Line &line) {
    return line.kind == Line::OTHER && line.name_begin == line.content_end;
}

bool is_section(const Line &line, const std::string &header) {
    return line.kind == Line::SECTION && same_name(line.text, line.name_begin, line.name_end, header);
}

// The line the reader takes for the key: the first one named so inside any block of the section.
int find_key(const std::vector<Line> &lines, const std::string &header, const std::string &key) {
    bool inside = false;
    for (size_t i = 0; i < lines.size(); i++) {
        const Line &l = lines[i];
        if (l.kind == Line::SECTION) {
            inside = is_section(l, header);
        } else if (inside && l.kind == Line::KEY && same_name(l.text, l.name_begin, l.name_end, key)) {
            return int(i);
        }
    }
    return -1;
}

void set_value(Line &line, const std::string &value) {
    std::string sep = line.text.substr(line.name_end, line.value_begin - line.name_end);
    std::string head = line.text.substr(0, line.name_end);
    // "KEY value" and a bare "KEY" are read too; they get the writer's own " = ".
    head += sep.find('=') == std::string::npos ? std::string(" = ") : sep;
    std::string line_break = line.text.substr(line.content_end);
    line.text = head + value + line_break;
    line.content_end = head.size() + value.size();
    parse(line);
}

Line make_line(const std::string &content, const std::string &line_break) {
    Line l;
    l.text = content + line_break;
    l.content_end = content.size();
    parse(l);
    return l;
}

} // namespace

std::string config_text_update(const std::string &old_text, const std::vector<ConfigValue> &values,
                               int *dropped_lines) {
    std::vector<Line> lines;
    int dropped = 0;
    std::string line_break;
    for (size_t pos = 0; pos < old_text.size();) {
        size_t end = old_text.find_first_of("\r\n", pos);
        size_t next = end == std::string::npos ? old_text.size() : end + 1;
        if (end == std::string::npos) {
            end = old_text.size();
        } else if (next < old_text.size() && old_text[next] != old_text[end] &&
                   (old_text[next] == '\r' || old_text[next] == '\n')) {
            next++; // "\r\n" and "\n\r" are one line break to the reader
        }
        Line l;
        l.text = old_text.substr(pos, next - pos);
        l.content_end = end - pos;
        if (line_break.empty() && next > end) {
            line_break = old_text.substr(end, next - end);
        }
        if (memchr(l.text.data(), 0, l.text.size())) {
            dropped++;
        } else {
            parse(l);
            lines.push_back(l);
        }
        pos = next;
    }
    if (line_break.empty()) {
        line_break = "\n";
    }
    if (dropped_lines) {
        *dropped_lines = dropped;
    }

    // Keys already in the file are set where they are; the others are gathered by section.
    std::vector<std::pair<std::string, std::vector<const ConfigValue *>>> missing;
    for (const ConfigValue &v : values) {
        std::string header = std::string("[") + v.section + "]";
        int at = find_key(lines, header, v.key);
        if (at >= 0) {
            set_value(lines[size_t(at)], v.value);
            continue;
        }
        auto it = missing.begin();
        while (it != missing.end() && !same_name(it->first, 0, it->first.size(), header)) {
            ++it;
        }
        if (it == missing.end()) {
            missing.push_back({header, {}});
            it = missing.end() - 1;
        }
        it->second.push_back(&v);
    }

    // New keys of a section that is there go after its first block's last key, so they stay in
    // their section even when another section follows it; new sections go at the end.
    std::vector<std::vector<Line>> after(lines.size() + 1);
    std::vector<Line> tail;
    for (auto &[header, keys] : missing) {
        int block = -1;
        for (size_t i = 0; i < lines.size() && block < 0; i++) {
            if (is_section(lines[i], header)) {
                block = int(i);
            }
        }
        std::vector<Line> *added = &tail;
        if (block < 0) {
            // A blank line before a new section, as the library's own writer leaves one.
            bool blank_before = tail.empty() ? lines.empty() || is_blank(lines.back()) : is_blank(tail.back());
            if (!blank_before) {
                tail.push_back(make_line("", line_break));
            }
            tail.push_back(make_line(header, line_break));
        } else {
            size_t at = size_t(block);
            for (size_t i = at + 1; i < lines.size() && lines[i].kind != Line::SECTION; i++) {
                if (lines[i].kind == Line::KEY) {
                    at = i;
                }
            }
            added = &after[at + 1];
        }
        for (const ConfigValue *v : keys) {
            added->push_back(make_line(std::string(v->key) + " = " + v->value, line_break));
        }
    }

    std::string out;
    out.reserve(old_text.size() + 256);
    after[lines.size()].insert(after[lines.size()].end(), tail.begin(), tail.end());
    for (size_t i = 0; i <= lines.size(); i++) {
        if (!after[i].empty() && i > 0 && lines[i - 1].content_end == lines[i - 1].text.size()) {
            out += line_break; // the old last line had no line break of its own
        }
        for (const Line &l : after[i]) {
            out += l.text;
        }
        if (i < lines.size()) {
            out += lines[i].text;
        }
    }
    return out;
}
