// Hearing the game at real speed, as on a desktop: a PulseAudio server of the test's own with a
// null sink (its clock is the system's), ALSA's default device in a private HOME pointed at it,
// and the sink's monitor recorded to a file. Started and stopped by the test.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

constexpr int PACED_RATE = 48000;

class PacedSound {
  public:
    ~PacedSound() { stop(); }
    // Starts the server and the recording; false (with why()) when either did not come up.
    bool start(const char *tag);
    void stop();

    // The HOME to give the game: its .asoundrc sends ALSA's default device to the server.
    const std::string &home() const { return home_; }
    const std::string &why() const { return why_; }

    // Frames recorded so far (signed 16-bit stereo at PACED_RATE).
    size_t frames() const;
    // Interleaved samples of the frames [from, from + count).
    std::vector<int16_t> samples(size_t from, size_t count) const;
    // Waits until `frames` frames have been recorded, calling `each` every millisecond; false
    // when that takes longer than timeout_s.
    template <typename F> bool wait_frames(size_t wanted, double timeout_s, F each) const {
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
        while (frames() < wanted) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            each();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

  private:
    std::string home_, socket_, capture_, why_;
    pid_t server_ = 0, recorder_ = 0;
};

// How a recording of a stream follows the same music rendered offline: the mixer plays the
// centred stream at about half its level on each side.
struct StreamMatch {
    long offset = 0;           // recorded frame where the render's frame 0 lies, at the start
    size_t matched_frames = 0; // frames that followed the render sample for sample
    size_t checked_frames = 0;
    size_t longest_run = 0;    // frames in the longest stretch without a break
    int repeated = 0;          // a stream buffer played twice: the music jumps back by buffers
    int dropped = 0;           // a stream buffer never played: it jumps on by buffers
    int gaps = 0;              // the sound output ran dry: silence, then the music goes on later
    size_t gap_frames = 0;     // recorded frames in those silences
    int unexplained = 0;       // the music moved otherwise, or was lost
    std::string events;        // the first breaks, where and by how much
    int peak = 0;              // the recording's loudest sample
};

// `path` rendered for `seconds` as the game's player renders it at LOUD, block by block, as
// signed interleaved stereo at PACED_RATE.
std::vector<int16_t> render_like_the_player(const std::string &path, double seconds);

// Compares `capture` (interleaved stereo) from its first sound on with `render`, in chunks of
// a quarter stream buffer of `buffer_frames`; where a chunk does not follow on, the music is
// looked for up to three stream buffers either side and the break is told by its kind.
StreamMatch match_stream(const std::vector<int16_t> &capture, const std::vector<int16_t> &render,
                         int buffer_frames);
