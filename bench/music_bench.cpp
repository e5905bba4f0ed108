// The music player on the modules the game ships: rendering time per second of music, at the
// game's interpolation and at cubic interpolation (to compare with players that use cubic), and
// the start of each module (reading, loading and its first block), cold and warm.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <libopenmpt/libopenmpt.h>
#include <string>
#include <unistd.h>

#include "audio/module_render.h"
#include "audio/module_stream.h"
#include "audio/music.h"
#include "frame/log.h"
#include "frame/options.h"
#include "platform/platform.h"

namespace {

constexpr int SHIPPED_MODULES = 7; // the title's and six boards'

// The game folder with its music, the library without a display, and no sound driver: the
// player renders without a stream. music_init comes in its own benchmark, first.
void init() {
    static bool done = false;
    if (done) {
        return;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // The game folder beside the benchmark programs: build/bench/../game.
    char dir[1024];
    if (!platform_executable_dir(dir, sizeof(dir)) || chdir((std::string(dir) + "/../game").c_str()) != 0) {
        abort();
    }
    log_open("/dev/null");
    build_option_table();
    done = true;
}

std::string module_path(int n) {
    for (const char *extension : {"xm", "it", "s3m", "mod"}) {
        std::string path = "music/" + std::to_string(n) + "." + extension;
        if (access(path.c_str(), R_OK) == 0) {
            return path;
        }
    }
    return "";
}

// music_init at start-up, which has the module library build its tables, then the first
// start_music (reading the file, loading it and mixing its first block) after it.
void BM_MusicInit(benchmark::State &state) {
    init();
    for (auto _ : state) {
        music_init();
    }
}
BENCHMARK(BM_MusicInit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MusicStartFirst(benchmark::State &state) {
    init();
    for (auto _ : state) {
        if (!start_music("0")) {
            state.SkipWithError("no title music");
        }
    }
}
BENCHMARK(BM_MusicStartFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

// Renders the module in the stream's blocks, as feed_music does; the counter is the processor
// time per second of music.
void render(benchmark::State &state, int taps) {
    init();
    ModuleLoad why;
    openmpt_module *module = module_load(module_path(int(state.range(0))).c_str(), &why);
    if (!module) {
        state.SkipWithError("module did not load");
        return;
    }
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, taps);
    static ModuleRender r;
    static uint16_t block[MODULE_BLOCK_FRAMES * 2];
    module_render_start(&r, module, MUSIC_FREQUENCY, 1.0f);
    for (auto _ : state) {
        module_render(&r, block, MODULE_BLOCK_FRAMES);
        benchmark::DoNotOptimize(block[0]);
    }
    // Seconds of music per second of the benchmark's time, inverted and in milliseconds.
    double seconds_of_music = double(state.iterations()) * MODULE_BLOCK_FRAMES / MUSIC_FREQUENCY;
    state.counters["ms_per_s"] = benchmark::Counter(seconds_of_music / 1000.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    module_close(module);
}

void BM_MusicRender(benchmark::State &state) {
    render(state, 8);
}
BENCHMARK(BM_MusicRender)->DenseRange(0, SHIPPED_MODULES - 1)->Unit(benchmark::kMicrosecond);

void BM_MusicRenderCubic(benchmark::State &state) {
    render(state, 4);
}
BENCHMARK(BM_MusicRenderCubic)->DenseRange(0, SHIPPED_MODULES - 1)->Unit(benchmark::kMicrosecond);

void BM_MusicStart(benchmark::State &state) {
    init();
    std::string name = std::to_string(state.range(0));
    for (auto _ : state) {
        if (!start_music(name.c_str())) {
            state.SkipWithError("module did not load");
        }
    }
}
BENCHMARK(BM_MusicStart)->DenseRange(0, SHIPPED_MODULES - 1)->Unit(benchmark::kMillisecond);

} // namespace
