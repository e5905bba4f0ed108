// The Extended Module (.xm) writer: header, packed patterns, one instrument per sample with its
// volume envelope and auto-vibrato, and 16-bit delta-coded sample data.
#include <cstdio>
#include <cstring>

#include "tools/mkaudio/mkaudio.h"

namespace {

using Bytes = LeBytes;

// Packing: a cell is one flag byte (bit 7 set) naming which of the five fields follow.
void pack_pattern(Bytes &out, const Pattern &p) {
    Bytes data;
    for (int r = 0; r < p.rows; r++) {
        for (int c = 0; c < p.channels; c++) {
            const Cell &cell = p.at(r, c);
            uint8_t flags = 0x80;
            flags |= cell.note ? 0x01 : 0;
            flags |= cell.instrument ? 0x02 : 0;
            flags |= cell.volume ? 0x04 : 0;
            flags |= cell.effect ? 0x08 : 0;
            flags |= cell.param ? 0x10 : 0;
            data.u8(flags);
            if (cell.note) {
                data.u8(cell.note);
            }
            if (cell.instrument) {
                data.u8(cell.instrument);
            }
            if (cell.volume) {
                data.u8(0x10 + (cell.volume - 1)); // volume column: 0x10..0x50 sets 0..64
            }
            if (cell.effect) {
                data.u8(cell.effect);
            }
            if (cell.param) {
                data.u8(cell.param);
            }
        }
    }
    out.u32(9); // pattern header length
    out.u8(0);  // packing type
    out.u16(p.rows);
    out.u16(static_cast<unsigned>(data.b.size()));
    out.b.insert(out.b.end(), data.b.begin(), data.b.end());
}

void write_instrument(Bytes &out, const Instrument &ins) {
    const size_t header_size = 263;
    size_t start = out.b.size();
    out.u32(header_size);
    out.text(ins.name, 22);
    out.u8(0);     // type
    out.u16(1);    // one sample
    out.u32(40);   // sample header size
    out.zeros(96); // every note plays sample 0
    // Volume envelope: up to 12 (tick, value) points.
    size_t points = std::min<size_t>(ins.envelope.size(), 12);
    for (size_t i = 0; i < 12; i++) {
        out.u16(i < points ? ins.envelope[i].tick : 0);
        out.u16(i < points ? ins.envelope[i].value : 0);
    }
    out.zeros(48); // panning envelope: none
    out.u8(static_cast<unsigned>(points));
    out.u8(0);
    out.u8(ins.sustain_point >= 0 ? ins.sustain_point : 0);
    out.u8(0); // volume loop start
    out.u8(0); // volume loop end
    out.u8(0);
    out.u8(0);
    out.u8(0);
    unsigned vol_type = points > 0 ? 1 : 0;
    if (points > 0 && ins.sustain_point >= 0) {
        vol_type |= 2;
    }
    out.u8(vol_type);
    out.u8(0); // panning envelope type
    out.u8(0); // vibrato waveform: sine
    out.u8(ins.vibrato_sweep);
    out.u8(ins.vibrato_depth);
    out.u8(ins.vibrato_rate);
    out.u16(ins.fadeout);
    out.zeros(header_size - (out.b.size() - start)); // reserved

    // The sample header; lengths are in bytes, two per 16-bit sample.
    uint32_t n = static_cast<uint32_t>(ins.data.size());
    out.u32(n * 2);
    out.u32(ins.loop_length > 0 ? ins.loop_start * 2 : 0);
    out.u32(ins.loop_length > 0 ? ins.loop_length * 2 : 0);
    out.u8(ins.volume);
    out.u8(static_cast<uint8_t>(static_cast<int8_t>(ins.finetune)));
    out.u8((ins.loop_length > 0 ? 1 : 0) | 0x10); // forward loop, 16-bit
    out.u8(ins.panning);
    out.u8(static_cast<uint8_t>(static_cast<int8_t>(ins.relative_note)));
    out.u8(0);
    out.text(ins.name, 22);

    // Sample data: each value stored as the difference from the one before.
    int16_t prev = 0;
    for (double v : ins.data) {
        int16_t cur = synth::to_pcm16(v);
        out.u16(static_cast<uint16_t>(static_cast<int16_t>(cur - prev)));
        prev = cur;
    }
}

} // namespace

int write_xm(const std::string &path, const Module &m) {
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(m.title, 20);
    out.u8(0x1A);
    out.text("Pellavine mkaudio", 20);
    out.u16(0x0104);
    out.u32(276); // header size from here: 20 bytes of fields and the 256-entry order table
    out.u16(static_cast<unsigned>(m.orders.size()));
    out.u16(m.restart);
    out.u16(m.channels);
    out.u16(static_cast<unsigned>(m.patterns.size()));
    out.u16(static_cast<unsigned>(m.instruments.size()));
    out.u16(1); // linear frequency table
    out.u16(m.speed);
    out.u16(m.bpm);
    for (size_t i = 0; i < 256; i++) {
        out.u8(i < m.orders.size() ? m.orders[i] : 0);
    }
    for (const Pattern &p : m.patterns) {
        pack_pattern(out, p);
    }
    for (const Instrument &ins : m.instruments) {
        write_instrument(out, ins);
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
