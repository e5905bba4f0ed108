// Termination signals: each becomes the quit state of the window's close button, a second one
// ends the process at once, and once one has come no wait of the stopwatch outlasts a tick.
// Every case runs in a child process, as the handlers and the caught signal last for a process.
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <vector>

#include "frame/game_state.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "platform/platform.h"

namespace {

constexpr int64_t SECOND = 1000000000LL;
constexpr int64_t TICK = 4166667; // 1/240 s, rounded up

int64_t fake_now = 0;
std::vector<int64_t> slept_until;

int64_t fake_clock() {
    return fake_now;
}

void fake_sleep(int64_t moment) {
    slept_until.push_back(moment);
    if (moment > fake_now) {
        fake_now = moment;
    }
}

// Exits with `code` unless `ok`: the child's way of saying which check failed.
void require(bool ok, int code) {
    if (!ok) {
        _exit(code);
    }
}

class QuitSignalDeathTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalDeathTest, BecomesTheQuitStateAndASecondSignalEndsAtOnce) {
    const int sig = GetParam();
    auto run = [sig] {
        platform_catch_quit_signals();
        game_state = GAME_PLAYING;
        require(check_quit_signal() == 0 && game_state == GAME_PLAYING, 2);
        raise(sig);
        // The handler only noted it: the process goes on, and the quit is seen at the next look.
        require(platform_quit_signal() == sig && game_state == GAME_PLAYING, 3);
        require(check_quit_signal() == 1 && game_state == GAME_QUIT, 4);
        // A state set since (a board starting) cannot hide it.
        game_state = GAME_PLAYING;
        require(check_quit_signal() == 1 && game_state == GAME_QUIT, 5);
        // Asked again while on the way out: the process ends there and then.
        raise(SIGTERM);
        _exit(6);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(128 + SIGTERM), "");
}

INSTANTIATE_TEST_SUITE_P(EachSignal, QuitSignalDeathTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGINT ? "Int"
                                                                       : "Hup");
                         });

TEST(QuitSignalWaitDeathTest, NoWaitOutlastsTheNextTickOnceASignalCame) {
    auto run = [] {
        fake_now = 7 * SECOND;
        timer_set_clock(fake_clock);
        timer_set_sleeper(fake_sleep);
        timer_init();
        timer_reset();
        platform_catch_quit_signals();
        // Before: the start-up pause sleeps its whole 1.25 s.
        timer_wait_ticks(300);
        require(slept_until.size() == 1 && slept_until[0] == 7 * SECOND + SECOND * 5 / 4, 2);
        raise(SIGTERM);
        // After: the start-up pause, a long sleep between frames and a wipe's tick each end at
        // the next tick, and each leaves the quit state set.
        struct Wait {
            void (*wait)();
            int64_t longest;
        };
        const Wait waits[] = {
            {[] { timer_wait_ticks(300); }, TICK},
            {[] { timer_sleep(240, 100); }, TICK},
            {[] { timer_wait(240, 1); }, TICK},
            {[] { timer_wait(1000, 2); }, 2000000},
        };
        int code = 10;
        for (const Wait &w : waits) {
            timer_reset();
            game_state = GAME_PLAYING;
            slept_until.clear();
            const int64_t from = fake_now;
            w.wait();
            require(slept_until.size() == 1 && slept_until[0] - from == w.longest, code);
            require(game_state == GAME_QUIT, code + 1);
            code += 2;
        }
        _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST(QuitSignalWaitDeathTest, ASignalToAnotherThreadEndsALongSleepOfTheMainThread) {
    // The library's threads may be the ones the signal reaches; the main thread, asleep in a
    // 20 s wait on the real clock, must still wake at once and see the quit.
    auto run = [] {
        timer_set_clock(nullptr);
        timer_init();
        platform_catch_quit_signals();
        game_state = GAME_PLAYING;
        std::thread other([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            raise(SIGINT); // to this thread only
        });
        const auto start = std::chrono::steady_clock::now();
        timer_reset();
        timer_wait_ticks(240 * 20);
        const double slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        other.join();
        require(platform_quit_signal() == SIGINT && game_state == GAME_QUIT, 2);
        // 0.2 s before the signal; the rest is a busy machine's lateness, far below 20 s.
        require(slept < 5.0, 3);
        _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

} // namespace
