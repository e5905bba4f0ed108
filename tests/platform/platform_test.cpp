// Linux forms of the system services: locale to keyboard layout, paths, browser, folder.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/startup.h"
#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace {

TEST(Platform, LocaleToKeyboardLayout) {
    struct Case {
        const char *locale;
        uint16_t id;
        const char *code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407, "DE"},
        {"pt_BR", 0x0416, "BR"},
        {"pt_PT.UTF-8", 0x0816, "PT"},
        {"de_CH.UTF-8", 0x0807, "CH"},
        {"nl_BE", 0x0813, "BE"},
        {"fr_CA.UTF-8", 0x1009, "CF"},
        {"en_GB.UTF-8", 0x0809, "UK"},
        {"en_US.UTF-8", 0x0409, "US"},
        {"sl_SI", 0x0424, "SK"},
        {"sv_SE.ISO-8859-1@euro", 0x041D, "SE"},
        // Locales whose players type on another country's layout.
        {"de_AT.UTF-8", 0x0407, "DE"},
        {"nn_NO.UTF-8", 0x0414, "NO"},
        {"sv_FI.UTF-8", 0x041D, "SE"},
        {"en_AU.UTF-8", 0x0409, "US"},
        {"de", 0x0407, "DE"},
        {"ja_JP.UTF-8", 0x0411, nullptr},
        {"xx_YY", 0, nullptr},
        {"C", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case &c : cases) {
        uint16_t id = platform_language_id_of(c.locale);
        EXPECT_EQ(id, c.id) << c.locale;
        const char *code = keyboard_layout_code(id);
        if (c.code) {
            EXPECT_STREQ(code, c.code) << c.locale;
        } else {
            EXPECT_EQ(code, nullptr) << c.locale;
        }
    }
}

TEST(Platform, LocaleVariablesInOrder) {
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "pt_BR.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(platform_language_id(), 0x0416);
    setenv("LC_ALL", "fi_FI", 1);
    EXPECT_EQ(platform_language_id(), 0x040B);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(platform_language_id(), 0x0407);
}

TEST(Platform, CaseInsensitivePathFallback) {
    std::string dir = test_make_temp_dir("paths");
    ASSERT_EQ(mkdir((dir + "/Gfx").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/Gfx/Fonts").c_str(), 0755), 0);
    test_write_file(dir + "/Gfx/Fonts/font_0.bmp", "x");
    char out[4096];
    EXPECT_EQ(platform_resolve_path((dir + "/gfx/fonts/FONT_0.bmp").c_str(), out, sizeof(out)), 1);
    EXPECT_EQ(std::string(out), dir + "/Gfx/Fonts/font_0.bmp");
    EXPECT_EQ(platform_resolve_path((dir + "/Gfx/Fonts/font_0.bmp").c_str(), out, sizeof(out)), 1);
    EXPECT_EQ(platform_resolve_path((dir + "/gfx/nothing.bmp").c_str(), out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), dir + "/gfx/nothing.bmp");

    // Relative paths resolve against the working folder.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(platform_resolve_path("GFX//fonts/Font_0.BMP", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "Gfx/Fonts/font_0.bmp");
    FILE *f = platform_fopen("gfx/fonts/font_0.bmp", "rb");
    EXPECT_NE(f, nullptr);
    if (f) {
        fclose(f);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(Platform, ExecutableDir) {
    char dir[4096];
    ASSERT_EQ(platform_executable_dir(dir, sizeof(dir)), 1);
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    EXPECT_EQ(std::string(exe), std::string(dir) + "/" + std::string(strrchr(exe, '/') + 1));
    char tiny[4];
    EXPECT_EQ(platform_executable_dir(tiny, sizeof(tiny)), 0);
}

TEST(Platform, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    std::string dir = test_make_temp_dir("url");
    std::string record = dir + "/args";
    // A stand-in opener that records its arguments, one per line.
    test_write_file(dir + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                           record + ".part\nmv " + record + ".part " + record + "\n");
    chmod((dir + "/xdg-open").c_str(), 0755);
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    const char *url = "http://example.invalid/a b;touch $(echo pwned)&x=`id`";
    EXPECT_EQ(platform_open_url(url), 1);
    setenv("PATH", old_path.c_str(), 1);
    for (int i = 0; i < 500 && !test_file_exists(record); i++) {
        usleep(10000);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    EXPECT_EQ(test_read_file(record), std::string(url) + "\n");
    EXPECT_FALSE(test_file_exists("pwned"));
    EXPECT_EQ(platform_open_url(""), 0);
}

TEST(Platform, SleepAndTime) {
    int64_t before = platform_counter_now();
    platform_sleep_ms(2);
    EXPECT_GE(platform_counter_now() - before, 2000000);
    EXPECT_GT(platform_time_seconds(), 1700000000);
}

} // namespace
