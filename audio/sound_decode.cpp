// Sound files into samples: .wav through libsndfile, .ogg through vorbisfile, each resampled
// once with libsoxr to the rate the sound output runs at, so that the mixer never steps rates.
#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sndfile.h>
#include <soxr.h>
#include <vorbis/vorbisfile.h>

#include "audio/audio_local.h"
#include "frame/log.h"
#include "platform/platform.h"

namespace {

// A sound effect is short; anything that decodes to more than this as 16-bit samples is not
// one of ours.
const long MAX_DECODED_BYTES = 64L * 1024 * 1024;
// Below this no sound is meant to be heard as recorded, and resampling a few frames at 1 Hz to
// the output rate would spin for seconds to make minutes of noise.
const long MIN_SAMPLE_RATE = 1000;
const long MAX_SAMPLE_RATE = 384000;
const long READ_FRAMES = 4096;
// The longest block of compressed .wav data, in frames.
const long MAX_BLOCK_FRAMES = 8192;

// Decoded sound: interleaved float samples, growing as the file is read.
struct Pcm {
    float *data = nullptr;
    long frames = 0;
    long capacity = 0; // in frames
    int channels = 0;
    long rate = 0;
    ~Pcm() { free(data); }
    long max_frames() const { return MAX_DECODED_BYTES / (2L * channels); }
    // Room for `more` frames past the end; 0 when the sound would be too long or memory ran out.
    float *room(long more) {
        if (frames + more > capacity) {
            long grown = capacity ? capacity * 2 : 65536;
            while (grown < frames + more) {
                grown *= 2;
            }
            if (frames + more > max_frames()) {
                return nullptr;
            }
            grown = grown < max_frames() ? grown : max_frames();
            float *p = static_cast<float *>(realloc(data, sizeof(float) * size_t(grown) * size_t(channels)));
            if (!p) {
                return nullptr;
            }
            data = p;
            capacity = grown;
        }
        return data + frames * channels;
    }
};

int format_supported(const Pcm &pcm, const char *path) {
    // The library's samples are mono or stereo.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate < MIN_SAMPLE_RATE || pcm.rate > MAX_SAMPLE_RATE) {
        log_line("Unsupported sound format (%d channels, %ld Hz): %s", pcm.channels, pcm.rate, path);
        return 0;
    }
    return 1;
}

// The decoded sound as a 16-bit sample at `rate`, resampled when its own rate differs.
SAMPLE *make_sample(const Pcm &pcm, int rate, const char *path) {
    long frames = pcm.frames;
    if (pcm.rate != rate) {
        frames = long((int64_t(pcm.frames) * rate + pcm.rate / 2) / pcm.rate);
        frames = frames > 0 ? frames : 1;
    }
    if (frames > pcm.max_frames()) {
        log_line("Sound too long: %s", path);
        return nullptr;
    }
    SAMPLE *sample = create_sample(16, pcm.channels == 2, rate, int(frames));
    if (!sample) {
        return nullptr;
    }
    const float *source = pcm.data;
    float *resampled = nullptr;
    if (pcm.rate != rate) {
        resampled = static_cast<float *>(calloc(size_t(frames) * size_t(pcm.channels), sizeof(float)));
        soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        size_t used = 0, made = 0;
        if (!resampled || soxr_oneshot(double(pcm.rate), double(rate), unsigned(pcm.channels), pcm.data,
                                       size_t(pcm.frames), &used, resampled, size_t(frames), &made, &io,
                                       &quality, nullptr) != nullptr) {
            free(resampled);
            destroy_sample(sample);
            log_line("Can't load sound: %s", path);
            return nullptr;
        }
        source = resampled; // any frames the resampler did not fill stay silent
    }
    uint16_t *out = static_cast<uint16_t *>(sample->data);
    for (long i = 0; i < frames * pcm.channels; i++) {
        out[i] = sample_u16(source[i]);
    }
    free(resampled);
    return sample;
}

// Compressed .wav data (ADPCM and the like) comes in whole blocks, the last one padded; the
// file's "fact" chunk holds the true length in frames. 0 when there is none to go by. Some
// writers get the chunk wrong, so it only ever takes off less than a block.
long wav_fact_frames(SNDFILE *sf, const SF_INFO &info) {
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return 0;
    }
    SF_CHUNK_INFO chunk;
    memset(&chunk, 0, sizeof(chunk));
    snprintf(chunk.id, sizeof(chunk.id), "fact");
    chunk.id_size = 4;
    SF_CHUNK_ITERATOR *it = sf_get_chunk_iterator(sf, &chunk);
    unsigned char bytes[4];
    SF_CHUNK_INFO fact;
    memset(&fact, 0, sizeof(fact));
    if (!it || sf_get_chunk_size(it, &fact) != SF_ERR_NO_ERROR || fact.datalen != 4) {
        return 0;
    }
    fact.data = bytes;
    if (sf_get_chunk_data(it, &fact) != SF_ERR_NO_ERROR) {
        return 0;
    }
    return long(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The .wav file as libsndfile is shown it: a RIFF header, the file's own "fmt " and "fact"
// chunks and its "data" chunk, cut to what the file holds, and nothing else. Lists, cue points
// and other chunks are not needed to play a sound, and the library can spin for minutes on a
// damaged one, so it never sees them.
struct WavView {
    FILE *file = nullptr;
    unsigned char head[12 + 8 + 1024 + 8 + 4 + 8]; // RIFF, fmt (up to 1 KiB), fact, data header
    long head_size = 0;
    long data_at = 0;   // where the data starts in the file
    long data_size = 0; // bytes of data
    long at = 0;        // read position in the view
    long size() const { return head_size + data_size; }
};

uint32_t le32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_le32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (8 * i));
    }
}

// Walks the file's chunks; 0 when it is no RIFF WAVE file with a readable "fmt " and "data".
int wav_view_open(WavView *v, FILE *file) {
    v->file = file;
    if (fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long file_size = ftell(file);
    unsigned char riff[12];
    if (file_size < 12 || fseek(file, 0, SEEK_SET) != 0 || fread(riff, 1, 12, file) != 12 ||
        memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0) {
        return 0;
    }
    unsigned char fmt[1024], fact[4];
    long fmt_size = -1, fact_size = -1;
    long at = 12;
    while (at + 8 <= file_size && (fmt_size < 0 || v->data_size == 0)) {
        unsigned char chunk[8];
        if (fseek(file, at, SEEK_SET) != 0 || fread(chunk, 1, 8, file) != 8) {
            return 0;
        }
        const uint32_t size = le32(chunk + 4);
        const long body = at + 8;
        const long left = file_size - body;
        if (memcmp(chunk, "data", 4) == 0 && v->data_size == 0) {
            // A data chunk that claims more than the file holds plays what it holds.
            v->data_at = body;
            v->data_size = long(size) < left ? long(size) : left;
            if (long(size) >= left) {
                break;
            }
        } else if (long(size) > left) {
            break; // a chunk cut off: nothing after it can be found
        } else if (memcmp(chunk, "fmt ", 4) == 0 && fmt_size < 0 && size <= sizeof(fmt)) {
            fmt_size = long(size);
            if (fread(fmt, 1, size_t(size), file) != size_t(size)) {
                return 0;
            }
        } else if (memcmp(chunk, "fact", 4) == 0 && fact_size < 0 && size == sizeof(fact)) {
            fact_size = long(size);
            if (fread(fact, 1, sizeof(fact), file) != sizeof(fact)) {
                return 0;
            }
        }
        at = body + long(size) + (size & 1);
    }
    if (fmt_size < 0 || v->data_size == 0) {
        return 0;
    }
    unsigned char *h = v->head;
    long n = 12;
    memcpy(h, "RIFF\0\0\0\0WAVE", 12);
    memcpy(h + n, "fmt ", 4);
    put_le32(h + n + 4, uint32_t(fmt_size));
    memcpy(h + n + 8, fmt, size_t(fmt_size));
    n += 8 + fmt_size;
    if (fmt_size & 1) {
        h[n++] = 0;
    }
    if (fact_size == 4) {
        memcpy(h + n, "fact", 4);
        put_le32(h + n + 4, 4);
        memcpy(h + n + 8, fact, 4);
        n += 12;
    }
    memcpy(h + n, "data", 4);
    put_le32(h + n + 4, uint32_t(v->data_size));
    n += 8;
    v->head_size = n;
    put_le32(h + 4, uint32_t(v->size() - 8));
    return 1;
}

sf_count_t view_length(void *user) { return static_cast<WavView *>(user)->size(); }

sf_count_t view_seek(sf_count_t offset, int whence, void *user) {
    WavView *v = static_cast<WavView *>(user);
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? v->at + offset : v->size() + offset;
    // As with a file, a seek past the end succeeds and reads there find nothing; the library
    // seeks to the pad byte after an odd-sized last chunk and would try again for ever.
    if (to < 0) {
        return -1;
    }
    v->at = long(to);
    return to;
}

sf_count_t view_read(void *out, sf_count_t count, void *user) {
    WavView *v = static_cast<WavView *>(user);
    unsigned char *dst = static_cast<unsigned char *>(out);
    sf_count_t done = 0;
    while (done < count && v->at < v->size()) {
        if (v->at < v->head_size) {
            long n = v->head_size - v->at;
            n = n < count - done ? n : long(count - done);
            memcpy(dst + done, v->head + v->at, size_t(n));
            v->at += n;
            done += n;
            continue;
        }
        long want = v->size() - v->at;
        want = want < count - done ? want : long(count - done);
        if (fseek(v->file, v->data_at + (v->at - v->head_size), SEEK_SET) != 0) {
            break;
        }
        size_t got = fread(dst + done, 1, size_t(want), v->file);
        v->at += long(got);
        done += sf_count_t(got);
        if (got < size_t(want)) {
            break;
        }
    }
    return done;
}

sf_count_t view_write(const void *, sf_count_t, void *) { return 0; }

sf_count_t view_tell(void *user) { return static_cast<WavView *>(user)->at; }

} // namespace

SAMPLE *decode_wav_file(const char *path, int rate) {
    FILE *file = platform_fopen(path, "rb");
    if (!file) {
        return nullptr;
    }
    SF_INFO info;
    memset(&info, 0, sizeof(info));
    WavView view;
    SF_VIRTUAL_IO io = {view_length, view_seek, view_read, view_write, view_tell};
    SNDFILE *sf = wav_view_open(&view, file) ? sf_open_virtual(&io, SFM_READ, &info, &view) : nullptr;
    SAMPLE *sample = nullptr;
    if (!sf) {
        log_line("Can't load sound: %s", path);
    } else {
        Pcm pcm;
        pcm.channels = info.channels;
        pcm.rate = info.samplerate;
        if (format_supported(pcm, path)) {
            // The length in the header is not trusted: the file is read until it ends.
            int ok = 1;
            for (;;) {
                float *at = pcm.room(READ_FRAMES);
                if (!at) {
                    log_line("Sound too long: %s", path);
                    ok = 0;
                    break;
                }
                sf_count_t n = sf_readf_float(sf, at, READ_FRAMES);
                if (n <= 0) {
                    break;
                }
                pcm.frames += long(n);
            }
            long fact = wav_fact_frames(sf, info);
            if (fact > 0 && fact < pcm.frames && pcm.frames - fact < MAX_BLOCK_FRAMES) {
                pcm.frames = fact;
            }
            if (ok && pcm.frames == 0) {
                log_line("Can't load sound: %s", path);
            } else if (ok) {
                sample = make_sample(pcm, rate, path);
            }
        }
        sf_close(sf);
    }
    fclose(file);
    return sample;
}

SAMPLE *decode_ogg_file(const char *path, int rate) {
    FILE *file = platform_fopen(path, "rb");
    if (!file) {
        return nullptr;
    }
    OggVorbis_File vf;
    if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_NOCLOSE) != 0) {
        log_line("Can't decode sound: %s", path);
        fclose(file);
        return nullptr;
    }
    Pcm pcm;
    vorbis_info *info = ov_info(&vf, -1);
    pcm.channels = info ? info->channels : 0;
    pcm.rate = info ? info->rate : 0;
    SAMPLE *sample = nullptr;
    int ok = format_supported(pcm, path);
    while (ok) {
        float **planes = nullptr;
        int link = 0;
        long n = ov_read_float(&vf, &planes, int(READ_FRAMES), &link);
        if (n == 0) {
            break;
        }
        if (n == OV_HOLE) {
            continue; // a gap in the data: go on with what follows
        }
        if (n < 0) {
            log_line("Can't decode sound: %s", path);
            ok = 0;
            break;
        }
        // A chained file may change its format between links; the sample has one format.
        vorbis_info *now = ov_info(&vf, link);
        if (!now || now->channels != pcm.channels || now->rate != pcm.rate) {
            log_line("Unsupported sound format (changes inside the file): %s", path);
            ok = 0;
            break;
        }
        float *at = pcm.room(n);
        if (!at) {
            log_line("Sound too long: %s", path);
            ok = 0;
            break;
        }
        for (long i = 0; i < n; i++) {
            for (int c = 0; c < pcm.channels; c++) {
                at[i * pcm.channels + c] = planes[c][i];
            }
        }
        pcm.frames += n;
    }
    if (ok && pcm.frames == 0) {
        log_line("Can't decode sound: %s", path);
    } else if (ok) {
        sample = make_sample(pcm, rate, path);
    }
    ov_clear(&vf);
    fclose(file);
    return sample;
}
