// mkaudio OUT_DIR: writes the game's sound effects (OUT_DIR/sounds) and music (OUT_DIR/music).
// mkaudio --render GAME_DIR OUT_DIR: renders them to .wav files for listening, with a level table.
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/mkaudio/mkaudio.h"

static int make_sounds(const std::string &dir) {
    int ok = 1;
    for (const SoundEffect &fx : sound_effects()) {
        synth::Signal sig = fx.make();
        std::string base = dir + "/" + fx.stem;
        if (fx.ogg) {
            // Only the Ogg form: the game must take its Ogg path for this one.
            unlink((base + ".wav").c_str());
            ok &= write_ogg(base + ".ogg", sig);
        } else {
            unlink((base + ".ogg").c_str());
            ok &= write_wav(base + ".wav", sig);
        }
    }
    return ok;
}

static int make_music(const std::string &dir) {
    int ok = 1;
    std::vector<SongFile> songs = compose_all_songs();
    for (const SongFile &song : songs) {
        if (song.module.patterns.empty()) {
            ok = 0;
            continue;
        }
        // The game takes the first of .xm, .it, .s3m, .mod that exists: leave only ours.
        for (const char *ext : {".xm", ".it", ".s3m", ".mod"}) {
            unlink((dir + "/" + song.name + ext).c_str());
        }
        if (song.format == ModuleFormat::XM) {
            ok &= write_xm(dir + "/" + song.name + ".xm", song.module);
        } else if (song.format == ModuleFormat::S3M) {
            ok &= write_s3m(dir + "/" + song.name + ".s3m", song.module);
        } else {
            ok &= write_mod(dir + "/" + song.name + ".mod", song.module);
        }
    }
    return ok;
}

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "--render") == 0) {
        return render_audio(argv[2], argv[3]) ? 0 : 1;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: mkaudio OUT_DIR | mkaudio --render GAME_DIR OUT_DIR\n");
        return 2;
    }
    std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    mkdir((out + "/sounds").c_str(), 0755);
    mkdir((out + "/music").c_str(), 0755);
    int ok = make_sounds(out + "/sounds");
    ok &= make_music(out + "/music");
    return ok ? 0 : 1;
}
