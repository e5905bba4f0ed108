// Display modes under a real X server: sizes, images, the title, the close button and the
// switch-in redraw.
#include <allegro.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
// Xlib last: its macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "tests/support/test_support.h"

namespace {

std::string log_path;

class DisplayEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(allegro_init(), 0) << "needs an X display (run under xvfb-run)";
        install_timer();
        log_path = test_make_temp_dir("display") + "/log.txt";
        log_open(log_path.c_str());
        build_option_table();
    }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string log_now() {
    fflush(log_file);
    return test_read_file(log_path);
}

// Finds the top-level window that carries the given title.
XErrorHandler previous_x_error_handler = nullptr;

// Other test programs' windows on the shared X server may be destroyed while the tree is
// walked; asking for their names then gives BadWindow, which is no fault of ours and must not
// end this program through the library's default handler.
int skip_vanished_windows(Display *d, XErrorEvent *e) {
    return e->error_code == BadWindow ? 0 : previous_x_error_handler(d, e);
}

Window find_window_in(Display *d, Window w, const char *title) {
    char *name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = strcmp(name, title) == 0;
        XFree(name);
        if (match) {
            return w;
        }
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; i++) {
            found = find_window_in(d, children[i], title);
        }
        if (children) {
            XFree(children);
        }
    }
    return found;
}

Window find_window(Display *d, Window root, const char *title) {
    previous_x_error_handler = XSetErrorHandler(skip_vanished_windows);
    Window found = find_window_in(d, root, title);
    XSync(d, False);
    XSetErrorHandler(previous_x_error_handler);
    return found;
}

void fill_pattern(BITMAP *b) {
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            _putpixel32(b, x, y, (uint32_t(x * 7) & 0xFF) << 16 | (uint32_t(y * 3) & 0xFF) << 8 | 0x40);
        }
    }
}

TEST(Display, EveryModeOpensWindowedAtItsSize) {
    struct Case {
        int size, w, h, size_class;
    };
    const Case cases[] = {{1, 640, 480, 1},   {2, 800, 600, 2}, {3, 1024, 768, 3}, {4, 1280, 960, 4},
                          {5, 1280, 1024, 4}, {0, 640, 480, 1}, {9, 640, 480, 1}};
    for (const Case &c : cases) {
        ASSERT_EQ(display_open(c.size, 1), 1) << c.size;
        EXPECT_EQ(SCREEN_W, c.w) << c.size;
        EXPECT_EQ(SCREEN_H, c.h) << c.size;
        EXPECT_EQ(screen_w, c.w);
        EXPECT_EQ(playing_h, c.h < 960 ? c.h : 960);
        EXPECT_EQ(size_class(), c.size_class);
        EXPECT_EQ(display_windowed, 1);
        EXPECT_EQ(colour_depth, 32);
        EXPECT_EQ(bitmap_color_depth(screen), 32);
        for (BITMAP *b : {screen_image, background_bitmap, clean_copy}) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->w, 1280);
            EXPECT_EQ(b->h, 960);
            EXPECT_EQ(bitmap_color_depth(b), 32);
        }
        // The game's pictures keep the 0x00RRGGBB layout whatever the screen uses.
        EXPECT_EQ(makecol32(0x12, 0x34, 0x56), 0x123456);
        std::string log = log_now();
        char line[64];
        snprintf(line, sizeof(line), "Screen opened: %d x %d\nColour depth: 32\n", c.w, c.h);
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
}

TEST(Display, ReopeningReplacesTheImagesAndClearsTheTiles) {
    ASSERT_EQ(display_open(1, 1), 1);
    int resources = rm_count();
    mark_dirty(0, 0, 100, 100);
    ASSERT_EQ(display_open(2, 1), 1);
    EXPECT_EQ(rm_count(), resources);
    for (uint8_t t : dirty_tiles) {
        ASSERT_EQ(t, 0);
    }
}

TEST(Display, OnceMoreBecomesNotAgain) {
    set_option_value(OPT_SCREEN_MODE_SCREEN, SCREEN_MODE_ONCE_MORE);
    ASSERT_EQ(display_open(1, 1), 1);
    EXPECT_EQ(option_value(OPT_SCREEN_MODE_SCREEN), SCREEN_MODE_NOT_AGAIN);
    set_option_value(OPT_SCREEN_MODE_SCREEN, SCREEN_MODE_ALWAYS);
    ASSERT_EQ(display_open(1, 1), 1);
    EXPECT_EQ(option_value(OPT_SCREEN_MODE_SCREEN), SCREEN_MODE_ALWAYS);
}

std::string window_name(Display *d, Window w) {
    char *name = nullptr;
    std::string result;
    if (XFetchName(d, w, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

// A window manager closes a window by sending it WM_DELETE_WINDOW; the game turns that into
// the quit state. Other test programs may have windows titled Pellavine on the same X server,
// so ours is found under a title of its own first. The waits end as soon as the X server has
// answered; their limits are generous because the whole suite shares one loaded server.
TEST(Display, WindowIsTitledAndItsCloseRequestQuits) {
    ASSERT_EQ(display_open(1, 1), 1);
    std::string own = "display test " + std::to_string(getpid());
    set_window_title(own.c_str());
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window w = 0;
    for (int tries = 0; tries < 250 && !w; tries++) {
        w = find_window(d, DefaultRootWindow(d), own.c_str());
        if (!w) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_NE(w, 0u) << "our window was not found";
    ASSERT_EQ(display_open(1, 1), 1);
    std::string title;
    for (int tries = 0; tries < 500 && title != "Pellavine"; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        title = window_name(d, w);
    }
    EXPECT_EQ(title, "Pellavine");

    progress.game_state = GAME_PLAYING;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    for (int tries = 0; tries < 500 && progress.game_state != GAME_QUIT; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(progress.game_state, GAME_QUIT);
    XCloseDisplay(d);
    progress.game_state = GAME_TITLE;
}

// Coming back to the game redraws the whole screen from screen_image; in the 1280 x 1024 mode
// the rows below 960 are black.
TEST(Display, SwitchInRedrawsTheScreenFromScreenImage) {
    for (int size : {3, 5}) {
        ASSERT_EQ(display_open(size, 1), 1);
        fill_pattern(screen_image);
        clear_to_color(screen, 0xFFFFFF);
        progress.game_state = GAME_TITLE;
        on_switch_in();
        int mismatches = 0;
        for (int y = 0; y < SCREEN_H; y++) {
            for (int x = 0; x < SCREEN_W; x++) {
                uint32_t want = y < 960 ? _getpixel32(screen_image, x, y) : 0;
                mismatches += uint32_t(getpixel(screen, x, y)) != want;
            }
        }
        EXPECT_EQ(mismatches, 0) << "mode " << size;
    }
}

// During play the bottom bar comes back from its own picture and later drawing is kept above it.
TEST(Display, SwitchInDuringPlayPutsTheStatusBarBack) {
    ASSERT_EQ(display_open(1, 1), 1);
    fill_pattern(screen_image);
    BITMAP *bar = create_bitmap_ex(32, 641, 17); // W + 1 by W / 40 + 1
    clear_to_color(bar, 0x00FF00);
    display_status_picture = bar;
    display_status_height = bar->h;
    progress.game_state = GAME_PLAYING;
    on_switch_in();
    int row = 480 - 17 + 1; // 464, where the bottom bar is copied
    EXPECT_EQ(uint32_t(getpixel(screen, 5, row - 1)), _getpixel32(screen_image, 5, row - 1));
    EXPECT_EQ(getpixel(screen, 5, row), 0x00FF00);
    EXPECT_EQ(getpixel(screen, 639, 479), 0x00FF00);
    EXPECT_EQ(screen->cb, 480 - 17 + 1); // clipped to rows 0 to 463
    progress.game_state = GAME_TITLE;
    display_status_picture = nullptr;
    display_status_height = 0;
    destroy_bitmap(bar);
}

// A screen whose 32-bit pixels order the channels otherwise still shows the right colours.
TEST(Display, CopiesConvertToTheScreensOwnChannelOrder) {
    ASSERT_EQ(display_open(1, 1), 1);
    clear_to_color(screen_image, 0x123456);
    screen_layout_native = 0;
    screen_r_shift = 0;
    screen_g_shift = 8;
    screen_b_shift = 16;
    clear_to_color(screen, 0);
    mark_dirty(100, 100, 120, 120);
    flush_dirty(screen_image, screen);
    EXPECT_EQ(getpixel(screen, 100, 100), 0x563412);
    EXPECT_EQ(getpixel(screen, 127, 127), 0x563412);
    EXPECT_EQ(getpixel(screen, 128, 100), 0);
    on_switch_in();
    EXPECT_EQ(getpixel(screen, 300, 300), 0x563412);
    ASSERT_EQ(display_open(1, 1), 1); // the next open reads the real layout again
    EXPECT_EQ(screen_layout_native, 1);
}

int no_32_bit(int driver, int depth) {
    return depth != 32;
}
int no_window(int driver, int depth) {
    return driver != GFX_AUTODETECT_WINDOWED;
}

// Without a 32-bit mode the screen is 24-bit, but every picture of the game stays 32-bit and
// reaches the screen in the right colours.
TEST(Display, ATwentyFourBitScreenKeepsThirtyTwoBitPictures) {
    display_mode_filter = no_32_bit;
    ASSERT_EQ(display_open(1, 1), 1);
    display_mode_filter = nullptr;
    EXPECT_EQ(colour_depth, 24);
    EXPECT_EQ(bitmap_color_depth(screen), 24);
    EXPECT_EQ(get_color_depth(), 32);
    EXPECT_EQ(bitmap_color_depth(screen_image), 32);
    BITMAP *later = create_bitmap(8, 8);
    EXPECT_EQ(bitmap_color_depth(later), 32);
    destroy_bitmap(later);
    EXPECT_NE(log_now().find("Screen opened: 640 x 480\nColour depth: 24\n"), std::string::npos);
    clear_to_color(screen_image, 0x123456);
    mark_dirty(200, 200, 210, 210);
    flush_dirty(screen_image, screen);
    int p = getpixel(screen, 200, 200);
    EXPECT_EQ(getr24(p), 0x12);
    EXPECT_EQ(getg24(p), 0x34);
    EXPECT_EQ(getb24(p), 0x56);
}

TEST(Display, AWindowThatCannotOpenOpensFullScreen) {
    display_mode_filter = no_window;
    ASSERT_EQ(display_open(2, 1), 1);
    display_mode_filter = nullptr;
    EXPECT_EQ(display_windowed, 0);
    EXPECT_EQ(SCREEN_W, 800);
    EXPECT_EQ(SCREEN_H, 600);
    EXPECT_EQ(colour_depth, 32);
}

TEST(Display, NoModeAtAllFails) {
    display_mode_filter = [](int, int) { return 0; };
    EXPECT_EQ(display_open(1, 1), 0);
    display_mode_filter = nullptr;
}

int pauses = 0;
void note_pause() {
    pauses++;
}

TEST(Display, SwitchingAwayPausesTheMusic) {
    ASSERT_EQ(display_open(1, 1), 1);
    display_music_pause_hook = note_pause;
    on_switch_out();
    EXPECT_GE(pauses, 1); // other windows on a shared X server may move the focus too
    display_music_pause_hook = nullptr;
}

} // namespace
