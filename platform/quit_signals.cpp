// Termination signals: the desktop ending the session, kill, Ctrl+C and a closed terminal.
#include "platform/platform.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

static const int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

static volatile sig_atomic_t quit_signal = 0;
static pthread_t main_thread;

// Only async-signal-safe calls here. The signal is counted on the main thread, whose sleep it
// must cut short; one that landed on another thread is passed on to it.
static void on_quit_signal(int sig) {
    if (!pthread_equal(pthread_self(), main_thread)) {
        pthread_kill(main_thread, sig);
        return;
    }
    if (quit_signal != 0) {
        // Asked again while the game is already on its way out: end at once.
        _exit(128 + sig);
    }
    quit_signal = sig;
}

void platform_catch_quit_signals() {
    main_thread = pthread_self();
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : QUIT_SIGNALS) {
        sigaddset(&action.sa_mask, sig);
    }
    // Reads and writes go on where they were; the sleeps return early, as they always do.
    action.sa_flags = SA_RESTART;
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int sig : QUIT_SIGNALS) {
        sigaction(sig, &action, nullptr);
        sigaddset(&unblock, sig);
    }
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

int platform_quit_signal() {
    return quit_signal;
}
