// Writing sound effects: 16-bit mono WAVE files and Ogg Vorbis files with a fixed serial number.
#include <cstdio>
#include <vorbis/vorbisenc.h>

#include "tools/mkaudio/mkaudio.h"

// Encodes a mono signal as WAVE or Ogg Vorbis by building the whole file in a byte vector and
// writing it to disk in one go at the end. The WAVE path lays out a fixed header and then the
// samples; the Ogg path feeds samples through the Vorbis encoder, whose packets are gathered into
// pages and appended. Both finish in write_bytes and return its result, nonzero for success and 0
// after a message on stderr. Numbers go out low byte first, whatever the host's byte order.
static void put_u16(std::vector<uint8_t> &out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

static void put_u32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        out.push_back((v >> (8 * i)) & 0xFF);
    }
}

static void put_tag(std::vector<uint8_t> &out, const char *tag) {
    // Copies exactly four characters, without the terminator, so a shorter tag needs its own
    // padding, as "fmt " has.
    out.insert(out.end(), tag, tag + 4);
}

static int write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "mkaudio: cannot write %s\n", path.c_str());
        return 0;
    }
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered data.
    int ok = fclose(f) == 0 && n == bytes.size();
    if (!ok) {
        fprintf(stderr, "mkaudio: cannot write %s\n", path.c_str());
    }
    return ok;
}

int write_wav(const std::string &path, const synth::Signal &sig) {
    uint32_t data_bytes = static_cast<uint32_t>(sig.s.size() * 2);
    std::vector<uint8_t> out;
    put_tag(out, "RIFF");
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header. With 100 samples, data_bytes is 200 and this is 236.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, 1); // mono
    put_u32(out, sig.rate);
    put_u32(out, sig.rate * 2);
    put_u16(out, 2);  // block align
    put_u16(out, 16); // bits
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (double v : sig.s) {
        put_u16(out, static_cast<uint16_t>(synth::to_pcm16(v)));
    }
    return write_bytes(path, out);
}

// Any fixed number will do; a varying one would change the file on every run.
static const int OGG_SERIAL = 0x50564e31;

static void append_page(std::vector<uint8_t> &out, const ogg_page &og) {
    // libogg owns the memory behind a page and reuses it, so the bytes are copied before the next
    // call on the stream.
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}

int write_ogg(const std::string &path, const synth::Signal &sig) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, sig.rate, 0.5f) != 0) {
        vorbis_info_clear(&vi);
        fprintf(stderr, "mkaudio: vorbis encoder set-up failed for %s\n", path.c_str());
        return 0;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, OGG_SERIAL);

    std::vector<uint8_t> out;
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&vd, &vc, &header, &header_comment, &header_code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &header_comment);
    ogg_stream_packetin(&os, &header_code);
    ogg_page og;
    // The headers go on pages of their own, so that audio starts on a fresh page.
    while (ogg_stream_flush(&os, &og) != 0) {
        append_page(out, og);
    }

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // The last chunk may be short, and then n is 0: 2500 samples give 1024, 1024, 452 and 0.
        // An empty signal goes straight to 0.
        size_t n = std::min(chunk, sig.s.size() - pos);
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; i++) {
                buffer[0][i] = static_cast<float>(sig.s[pos + i]);
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0); // end of stream
        }
        // The encoder buffers ahead, so one chunk may yield no block or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    append_page(out, og);
                    if (ogg_page_eos(&og)) {
                        eos = true;
                    }
                }
            }
        }
        if (n == 0 && !eos) {
            // Whatever the pager still holds after the final packet.
            while (ogg_stream_flush(&os, &og) != 0) {
                append_page(out, og);
                if (ogg_page_eos(&og)) {
                    eos = true;
                }
            }
            // Ends the loop even if no page carried the end mark.
            eos = true;
        }
    }

    // vi goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return write_bytes(path, out);
}
