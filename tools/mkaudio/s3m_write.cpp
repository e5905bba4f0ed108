// The Scream Tracker 3 module (.s3m) writer: header with orders, parapointers and a default
// panning table, 16-bit samples, packed patterns. Effects of module.h are written as their
// S3M commands; key-offs become a short volume slide, as the format has no envelopes.
#include <cstdio>

#include "tools/mkaudio/mkaudio.h"

namespace {

using Bytes = LeBytes;

// S3M command numbers: A = 1, B = 2, ...
enum {
    CMD_SPEED = 1,
    CMD_JUMP = 2,
    CMD_BREAK = 3,
    CMD_VOLSLIDE = 4,
    CMD_ARPEGGIO = 10,
    CMD_SPECIAL = 19,
    CMD_TEMPO = 20
};

// Translates one cell's effect; returns 0 for none.
void command_of(const Cell &c, int &cmd, int &info) {
    cmd = 0;
    info = 0;
    switch (c.effect) {
        case 0x00:
            if (c.param) {
                cmd = CMD_ARPEGGIO;
                info = c.param;
            }
            break;
        case 0x0F:
            cmd = c.param < 32 ? CMD_SPEED : CMD_TEMPO;
            info = c.param;
            break;
        case 0x0B:
            cmd = CMD_JUMP;
            info = c.param;
            break;
        case 0x0D:
            cmd = CMD_BREAK;
            info = c.param;
            break;
        case 0x0A:
            cmd = CMD_VOLSLIDE;
            info = c.param;
            break;
        case 0x08:
            cmd = CMD_SPECIAL;
            info = 0x80 | (c.param >> 4); // S8x: set panning 0..15
            break;
        default:
            break;
    }
}

void pack_pattern(Bytes &out, const Pattern &p) {
    Bytes data;
    for (int r = 0; r < 64; r++) {
        for (int ch = 0; ch < p.channels && r < p.rows; ch++) {
            const Cell &c = p.at(r, ch);
            int cmd, info;
            command_of(c, cmd, info);
            int note = 255; // empty
            if (c.note == NOTE_OFF) {
                if (cmd == 0) {
                    cmd = CMD_VOLSLIDE;
                    info = 0x08; // down 8 a tick: gone within the row
                } else {
                    note = 254; // note cut
                }
            } else if (c.note) {
                int n = c.note - 1;
                note = ((n / 12) << 4) | (n % 12);
            }
            uint8_t what = static_cast<uint8_t>(ch);
            if (note != 255 || c.instrument) {
                what |= 0x20;
            }
            if (c.volume) {
                what |= 0x40;
            }
            if (cmd) {
                what |= 0x80;
            }
            if (!(what & 0xE0)) {
                continue;
            }
            data.u8(what);
            if (what & 0x20) {
                data.u8(note);
                data.u8(c.instrument);
            }
            if (what & 0x40) {
                data.u8(c.volume - 1);
            }
            if (what & 0x80) {
                data.u8(cmd);
                data.u8(info);
            }
        }
        data.u8(0); // end of row
    }
    out.u16(static_cast<unsigned>(data.b.size() + 2));
    out.b.insert(out.b.end(), data.b.begin(), data.b.end());
}

} // namespace

int write_s3m(const std::string &path, const Module &m) {
    if (m.channels > 16 || m.instruments.size() > 99 || m.orders.size() > 254) {
        fprintf(stderr, "mkaudio: %s does not fit an S3M module\n", path.c_str());
        return 0;
    }
    // Channel panning 0..15, taken from the first panning effect each channel has.
    std::vector<int> pan(m.channels, 8);
    std::vector<bool> seen(m.channels, false);
    for (const Pattern &p : m.patterns) {
        for (int r = 0; r < p.rows; r++) {
            for (int c = 0; c < p.channels; c++) {
                if (p.at(r, c).effect == 0x08 && !seen[c]) {
                    pan[c] = p.at(r, c).param >> 4;
                    seen[c] = true;
                }
            }
        }
    }
    std::vector<int> orders = m.orders;
    if (orders.size() % 2) {
        orders.push_back(255); // the count of orders is kept even
    }

    Bytes out;
    out.text(m.title, 28);
    out.u8(0x1A);
    out.u8(16); // module type
    out.u16(0);
    out.u16(static_cast<unsigned>(orders.size()));
    out.u16(static_cast<unsigned>(m.instruments.size()));
    out.u16(static_cast<unsigned>(m.patterns.size()));
    out.u16(0);      // flags
    out.u16(0x1320); // made as by Scream Tracker 3.20
    out.u16(2);      // unsigned samples
    out.text("SCRM", 4);
    out.u8(64); // global volume
    out.u8(m.speed);
    out.u8(m.bpm);
    out.u8(0x80 | 48); // stereo, master volume 48
    out.u8(0);         // no click removal hint
    out.u8(252);       // a default panning table follows
    out.b.insert(out.b.end(), 8, 0);
    out.u16(0); // no special data
    // Channel settings: left channels 0..7, right channels 8..15, 255 unused.
    int left = 0, right = 8;
    for (int c = 0; c < 32; c++) {
        if (c < m.channels) {
            out.u8(pan[c] < 8 && left < 8 ? left++ : right++);
        } else {
            out.u8(255);
        }
    }
    for (int o : orders) {
        out.u8(o);
    }
    size_t ins_ptrs = out.b.size();
    out.b.insert(out.b.end(), m.instruments.size() * 2, 0);
    size_t pat_ptrs = out.b.size();
    out.b.insert(out.b.end(), m.patterns.size() * 2, 0);
    for (int c = 0; c < 32; c++) {
        out.u8(c < m.channels ? 0x20 | pan[c] : 0);
    }

    // Sample headers; the data pointers are filled in once the data's place is known.
    std::vector<size_t> memseg_at;
    for (size_t i = 0; i < m.instruments.size(); i++) {
        const Instrument &ins = m.instruments[i];
        out.align();
        out.set_u16(ins_ptrs + 2 * i, static_cast<unsigned>(out.b.size() / 16));
        out.u8(1); // a sample
        out.text("", 12);
        memseg_at.push_back(out.b.size());
        out.u8(0);
        out.u16(0);
        out.u32(static_cast<uint32_t>(ins.data.size()));
        out.u32(ins.loop_length > 0 ? ins.loop_start : 0);
        out.u32(ins.loop_length > 0 ? ins.loop_start + ins.loop_length : 0);
        out.u8(ins.volume);
        out.u8(0);
        out.u8(0);                                 // not packed
        out.u8((ins.loop_length > 0 ? 1 : 0) | 4); // loop, 16-bit
        out.u32(ins.rate);
        out.b.insert(out.b.end(), 12, 0);
        out.text(ins.name, 28);
        out.text("SCRS", 4);
    }
    for (size_t i = 0; i < m.patterns.size(); i++) {
        out.align();
        out.set_u16(pat_ptrs + 2 * i, static_cast<unsigned>(out.b.size() / 16));
        pack_pattern(out, m.patterns[i]);
    }
    if (out.b.size() / 16 > 0xFFFF) {
        fprintf(stderr, "mkaudio: %s: headers and patterns too large\n", path.c_str());
        return 0;
    }
    for (size_t i = 0; i < m.instruments.size(); i++) {
        out.align();
        uint32_t para = static_cast<uint32_t>(out.b.size() / 16);
        out.b[memseg_at[i]] = (para >> 16) & 0xFF;
        out.set_u16(memseg_at[i] + 1, para & 0xFFFF);
        for (double v : m.instruments[i].data) {
            out.u16(static_cast<uint16_t>(synth::to_pcm16(v) + 32768));
        }
    }

    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "mkaudio: cannot write %s\n", path.c_str());
        return 0;
    }
    size_t written = fwrite(out.b.data(), 1, out.b.size(), f);
    int ok = fclose(f) == 0 && written == out.b.size();
    if (!ok) {
        fprintf(stderr, "mkaudio: cannot write %s\n", path.c_str());
    }
    return ok;
}
