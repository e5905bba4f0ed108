// The listening copies: every sound and module of a game folder rendered to a .wav file, with
// each file's length, peak and RMS level printed as a table.
#include <cstdio>
#include <cstring>
#include <sndfile.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include "tools/mkaudio/mkaudio.h"
#include "tools/mkaudio/song_render.h"

namespace {

// The size of s is frames times channels, so a length in seconds needs both channels and rate.
struct Pcm {
    int rate = 0;
    int channels = 1;
    std::vector<int16_t> s; // interleaved
};

// Lets libsndfile convert the samples to 16 bits. A file that yields no frames counts as
// unreadable.
bool read_wav(const std::string &path, Pcm &out) {
    SF_INFO info;
    // libsndfile expects the format field to be zero when it opens a file for reading.
    memset(&info, 0, sizeof(info));
    SNDFILE *sf = sf_open(path.c_str(), SFM_READ, &info);
    if (!sf) {
        return false;
    }
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.s.resize(size_t(info.frames) * size_t(info.channels));
    // The count is in frames, not single values: 1000 stereo frames fill 2000 entries. The resize
    // after it cuts the buffer to what was really read.
    sf_count_t got = sf_readf_short(sf, out.s.data(), info.frames);
    sf_close(sf);
    out.s.resize(size_t(got) * size_t(info.channels));
    return got > 0;
}

// Appends decoded blocks until ov_read returns 0 at the end of the stream. A negative result stops
// the loop and makes the whole read fail.
bool read_ogg(const std::string &path, Pcm &out) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        return false;
    }
    vorbis_info *vi = ov_info(&vf, -1);
    out.rate = vi->rate;
    out.channels = vi->channels;
    char buf[4096];
    int section = 0;
    long got;
    while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            // The decoder was asked for signed 16-bit little-endian output, so the low byte comes
            // first. The uint8_t casts keep a negative low byte from spreading its sign into the
            // high one.
            out.s.push_back(static_cast<int16_t>((uint8_t)buf[i] | ((uint8_t)buf[i + 1] << 8)));
        }
    }
    ov_clear(&vf);
    return got == 0;
}

// Takes samples that are already 16-bit, with any channel count, where write_wav takes a mono
// synth signal.
bool write_pcm_wav(const std::string &path, const Pcm &p) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    auto w16 = [&](unsigned v) {
        fputc(v & 0xFF, f);
        fputc((v >> 8) & 0xFF, f);
    };
    auto w32 = [&](uint32_t v) {
        w16(v & 0xFFFF);
        w16(v >> 16);
    };
    // The header comes before the data, so the size is worked out first. 1000 samples make 2000
    // data bytes and a RIFF size of 2036, as 36 header bytes follow that field.
    uint32_t bytes = static_cast<uint32_t>(p.s.size() * 2);
    fwrite("RIFF", 1, 4, f);
    w32(36 + bytes);
    fwrite("WAVEfmt ", 1, 8, f);
    w32(16);
    w16(1);
    w16(p.channels);
    w32(p.rate);
    w32(p.rate * p.channels * 2);
    w16(p.channels * 2);
    w16(16);
    fwrite("data", 1, 4, f);
    w32(bytes);
    for (int16_t v : p.s) {
        w16(static_cast<uint16_t>(v));
    }
    return fclose(f) == 0;
}

// Full scale 1.0 gives 0 dB and 0.5 about -6.0. Silence gets a floor of -200, as its logarithm
// would be minus infinity.
double to_db(double v) {
    return v > 0 ? 20.0 * std::log10(v) : -200.0;
}

// The peak is passed in because songs bring their own from the renderer, while sounds use
// pcm_peak. The RMS is taken over the values of all channels together.
void print_row(const std::string &name, const Pcm &p, double peak, const char *note) {
    double sum = 0;
    for (int16_t v : p.s) {
        sum += double(v) * v;
    }
    double rms = p.s.empty() ? 0 : std::sqrt(sum / p.s.size()) / 32768.0;
    double seconds = p.s.size() / double(p.channels) / p.rate;
    printf("| %-30s | %8.2f | %7.1f | %7.1f | %s\n", name.c_str(), seconds, to_db(peak), to_db(rms), note);
}

// Dividing by 32768 makes the lowest sample, -32768, exactly 1.0.
double pcm_peak(const Pcm &p) {
    double peak = 0;
    for (int16_t v : p.s) {
        peak = std::fmax(peak, std::fabs(v / 32768.0));
    }
    return peak;
}

} // namespace

// A file that can't be read gets its own table line and makes the result 0, but the loop goes on
// so that the rest are still rendered.
int render_audio(const std::string &game_dir, const std::string &out_dir) {
    mkdir(out_dir.c_str(), 0755);
    int ok = 1;
    printf("| %-30s | %8s | %7s | %7s | %s\n", "file", "length s", "peak dB", "RMS dB", "");
    printf("|%s|%s|%s|%s|\n", std::string(32, '-').c_str(), std::string(10, '-').c_str(),
           std::string(9, '-').c_str(), std::string(9, '-').c_str());
    for (const SoundEffect &fx : sound_effects()) {
        std::string rel = std::string("sounds/") + fx.stem + (fx.ogg ? ".ogg" : ".wav");
        Pcm p;
        bool read = fx.ogg ? read_ogg(game_dir + "/" + rel, p) : read_wav(game_dir + "/" + rel, p);
        if (!read) {
            printf("| %-30s | missing or unreadable\n", rel.c_str());
            ok = 0;
            continue;
        }
        ok &= write_pcm_wav(out_dir + "/sound_" + fx.stem + ".wav", p);
        print_row(rel, p, pcm_peak(p), fx.loop ? "loop" : "");
    }
    for (int n = 0; n <= 6; n++) {
        std::string found;
        // The same search order that make_music assumes for the game, so the copy is of the module
        // the game would pick.
        for (const char *ext : {".xm", ".it", ".s3m", ".mod"}) {
            std::string rel = "music/" + std::to_string(n) + ext;
            struct stat st;
            if (stat((game_dir + "/" + rel).c_str(), &st) == 0) {
                found = rel;
                break;
            }
        }
        SongRender r;
        // The empty test comes first, so render_song runs only on a file that was found. The 4.0
        // matches the "4 s after" in the note below.
        if (found.empty() || !render_song(game_dir + "/" + found, 4.0, 240.0, r)) {
            printf("| music/%-24d | missing or unreadable\n", n);
            ok = 0;
            continue;
        }
        Pcm p;
        p.rate = r.rate;
        p.channels = 2;
        p.s = r.pcm;
        ok &= write_pcm_wav(out_dir + "/music_" + std::to_string(n) + ".wav", p);
        char note[96];
        snprintf(note, sizeof note, "loops at %.1f s to order %d, 4 s after shown", r.loop_seconds,
                 r.loop_to_order);
        print_row(found, p, r.peak, note);
    }
    return ok;
}
