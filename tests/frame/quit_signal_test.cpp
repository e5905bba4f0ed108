// Termination signals: each becomes the quit state of the window's close button, a second one
// ends the process at once, and one that reaches another thread still wakes the main thread.
// Every case runs in a child process, as the handlers and the caught signal last for a process.
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "play/progress.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "platform/platform.h"

namespace {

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
        progress.game_state = GAME_PLAYING;
        require(check_quit_signal() == 0 && progress.game_state == GAME_PLAYING, 2);
        raise(sig);
        // The handler only noted it: the process goes on, and the quit is seen at the next look.
        require(platform_quit_signal() == sig && progress.game_state == GAME_PLAYING, 3);
        require(check_quit_signal() == 1 && progress.game_state == GAME_QUIT, 4);
        // A state set since (a board starting) cannot hide it.
        progress.game_state = GAME_PLAYING;
        require(check_quit_signal() == 1 && progress.game_state == GAME_QUIT, 5);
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

TEST(QuitSignalWaitDeathTest, ASignalToAnotherThreadEndsALongSleepOfTheMainThread) {
    // The library's threads may be the ones the signal reaches; the main thread, asleep in a
    // 20 s wait on the real clock, must still wake at once and see the quit.
    auto run = [] {
        timer_set_clock(nullptr);
        timer_init();
        platform_catch_quit_signals();
        progress.game_state = GAME_PLAYING;
        std::thread other([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            raise(SIGINT); // to this thread only
        });
        const auto start = std::chrono::steady_clock::now();
        timer_reset();
        timer_wait_ticks(240 * 20);
        const double slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        other.join();
        require(platform_quit_signal() == SIGINT && progress.game_state == GAME_QUIT, 2);
        // 0.2 s before the signal; the rest is a busy machine's lateness, far below 20 s.
        require(slept < 5.0, 3);
        _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

} // namespace
