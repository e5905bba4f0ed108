// The intro logo: scaled to the screen width, centred on white, released once shown.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/log.h"
#include "frontend/intro.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Runs the intro logo's load and show steps against memory pictures, in a temporary working folder
// whose gfx/title starts empty. A test that wants a logo saves one there first, since the loader
// finds it by relative path. The result is read from the pixels of the fixture's screen picture
// and from intro_logo, which is null again after showing.
class IntroTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Saved before the chdir below, so that TearDown can go back.
        getcwd(old_dir, sizeof(old_dir));
        dir = test_make_temp_dir("intro");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("gfx", 0755);
        mkdir("gfx/title", 0755);
    }
    void TearDown() override {
        chdir(old_dir);
        MenuTest::TearDown();
    }
    char old_dir[4096];
    std::string dir;
};

TEST_F(IntroTest, ALogoTwiceAsWideAsTallIsShownFullWidthAndCentred) {
    // 200 x 100, a red top half and a blue bottom half.
    BITMAP *logo = make_picture(200, 100, 0x0000FF);
    rectfill(logo, 0, 0, 199, 49, 0xFF0000);
    ASSERT_EQ(save_bitmap("gfx/title/mornwick.bmp", logo, nullptr), 0);
    destroy_bitmap(logo);
    // The size must be set before loading, which does the scaling: 1280 / 200 = 6.4, so 100 rows
    // become 640.
    open(1280, 1024);
    load_intro_logo();
    ASSERT_NE(intro_logo, nullptr);
    EXPECT_EQ(intro_logo->w, 1280);
    EXPECT_EQ(intro_logo->h, 640);
    show_intro_logo();
    EXPECT_EQ(intro_logo, nullptr);
    // Centred in the usable height 960: rows 160 to 799.
    EXPECT_EQ(getpixel(shown, 640, 159), 0xFFFFFF);
    EXPECT_EQ(getpixel(shown, 640, 161), 0xFF0000);
    EXPECT_EQ(getpixel(shown, 640, 798), 0x0000FF);
    EXPECT_EQ(getpixel(shown, 640, 800), 0xFFFFFF);
    EXPECT_EQ(getpixel(shown, 0, 0), 0xFFFFFF);
    EXPECT_EQ(getpixel(shown, 1279, 959), 0xFFFFFF);
}

TEST_F(IntroTest, AMissingLogoLeavesAWhiteScreenAndALogLine) {
    std::string log = dir + "/log.txt";
    log_open(log.c_str());
    open(640, 480);
    load_intro_logo();
    EXPECT_EQ(intro_logo, nullptr);
    show_intro_logo();
    // Closed before the log is read back below.
    log_close();
    EXPECT_EQ(getpixel(shown, 320, 240), 0xFFFFFF);
    EXPECT_NE(test_read_file(log).find("Can't load intro gfx!"), std::string::npos);
}

TEST_F(IntroTest, ShowingResetsTheStopwatch) {
    // Stops the fixture's clock from advancing at each read, so the count after the reset can be
    // exactly 0.
    step = 0;
    now += 5 * SECOND;
    show_intro_logo();
    EXPECT_EQ(timer_ticks(240), 0);
}

} // namespace
