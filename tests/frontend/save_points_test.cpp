// Save files: their lengths and fillers, which damage is refused, and the save-point page's
// rows.
#include <gtest/gtest.h>

#include <set>

#include "play/progress.h"
#include "frontend/save_points.h"
#include "tests/frontend/menu_fixture.h"
#include "tests/frontend/pack_files_fixture.h"

namespace {

using namespace pack_files_fixture;

// The file's plain content as a writer following the layout makes it, with the filler rule
// written out again here: per byte one draw for the test, one for the value, one to scramble.
// Returns the file and, in *count_at, the position of the count byte.
std::vector<uint8_t> hand_made_save(uint8_t seed, int pack, int difficulty, int count, size_t *count_at) {
    Lcg g{seed};
    std::vector<uint8_t> file{uint8_t(seed + ESF_SEED_OFFSET)};
    auto put = [&](int v) { file.push_back(uint8_t(v - (g.next() & 0xFF))); };
    auto filler = [&]() {
        for (int c = 0;; c++) {
            if (g.next() % 200 + 200 <= c) {
                return;
            }
            const int v = g.next();
            put((v + v / 255) % 256);
        }
    };
    put(ESF_CHECK_VALUE);
    put(pack);
    put(difficulty);
    filler();
    *count_at = file.size();
    put(count);
    filler();
    put(ESF_CHECK_VALUE);
    return file;
}

// A reader that takes one draw too few per filler byte, as a careless one would.
bool careless_reader_accepts(const std::vector<uint8_t> &file) {
    Lcg g{uint8_t(file[0] - ESF_SEED_OFFSET)};
    size_t at = 1;
    auto get = [&]() { return at < file.size() ? uint8_t(file[at++] + (g.next() & 0xFF)) : -1; };
    get(), get(), get();
    for (int run = 0; run < 2; run++) {
        for (int c = 0;; c++) {
            if (g.next() % 200 + 200 <= c) {
                break;
            }
            get();
        }
        if (run == 0) {
            get();
        }
    }
    return get() == ESF_CHECK_VALUE;
}

class SaveFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        build_option_table();
        set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
    }
    GameFolder folder;
};

TEST_F(SaveFiles, LengthsFillersAndTwoSavesThatDiffer) {
    std::set<std::vector<uint8_t>> seen;
    std::set<size_t> lengths;
    size_t shortest = 10000, longest = 0;
    int careless_accepted = 0;
    for (uint32_t s = 0; s < 300; s++) {
        game_srand(s * 7919u);
        std::vector<uint8_t> file;
        save_points_encode(1, DIFFICULTY_HARD, 3, &file);
        shortest = std::min(shortest, file.size());
        longest = std::max(longest, file.size());
        seen.insert(file);
        lengths.insert(file.size());
        // The writer follows the layout exactly.
        size_t count_at;
        EXPECT_EQ(file, hand_made_save(file[0] - ESF_SEED_OFFSET, 1, DIFFICULTY_HARD, 3, &count_at));
        int count = -1;
        EXPECT_EQ(save_points_decode(file.data(), file.size(), 1, DIFFICULTY_HARD, &count), 1);
        EXPECT_EQ(count, 3);
        careless_accepted += careless_reader_accepts(file);
    }
    EXPECT_GE(shortest, 406u);
    EXPECT_LE(longest, 804u);
    EXPECT_GT(lengths.size(), 20u);
    EXPECT_GT(seen.size(), 100u); // at most 256 seeds
    // Two saves of the same count, one after the other, differ.
    std::vector<uint8_t> first, second;
    save_points_encode(1, DIFFICULTY_HARD, 3, &first);
    save_points_encode(1, DIFFICULTY_HARD, 3, &second);
    EXPECT_NE(first, second);
    // Staying in step is what makes the file readable at all.
    EXPECT_LT(careless_accepted, 10);
    EXPECT_EQ(folder.log(), "");
}

TEST_F(SaveFiles, DamageThatIsAcceptedAndDamageThatIsRefused) {
    size_t count_at = 0;
    const std::vector<uint8_t> good = hand_made_save(42, 0, DIFFICULTY_NORMAL, 2, &count_at);
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
        int result;
        int count;
        const char *log;
    };
    std::vector<Case> cases;
    cases.push_back({"sound", good, 1, 2, ""});
    std::vector<uint8_t> altered = good;
    altered[count_at] = uint8_t(altered[count_at] + 5); // scrambling intact, count 7
    cases.push_back({"altered count", altered, 1, 7, ""});
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    cases.push_back({"cut by one byte", cut, 0, 0, "Invalid Save file.\n"});
    cut.resize(count_at + 1);
    cases.push_back({"cut after the count", cut, 0, 0, "Invalid Save file.\n"});
    std::vector<uint8_t> reseeded = good;
    reseeded[0] = uint8_t(reseeded[0] + 1);
    cases.push_back({"another seed", reseeded, 0, 0, "Invalid Save file.\n"});
    size_t unused;
    cases.push_back({"another pack", hand_made_save(42, 3, DIFFICULTY_NORMAL, 2, &unused), 0, 0,
                     "Invalid Save file.\n"});
    cases.push_back({"another difficulty, count used", hand_made_save(42, 0, DIFFICULTY_HARD, 2, &unused), 0, 2,
                     "Invalid Save file.\n"});
    cases.push_back({"empty", {}, 0, 0, "Invalid Save file.\n"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test_write_file(folder.path("boardpacks/pack0/save1.lst"), string_of(c.file));
        skip_save_screen = 0;
        EXPECT_EQ(read_save_points(0), c.count);
        EXPECT_EQ(saved_points, c.count);
        EXPECT_EQ(skip_save_screen, 1);
        EXPECT_EQ(folder.log(), c.log);
        int count = -1;
        EXPECT_EQ(save_points_decode(c.file.data(), c.file.size(), 0, DIFFICULTY_NORMAL, &count), c.result);
        folder.log();
    }
    // No file: no save points, nothing logged.
    EXPECT_EQ(read_save_points(5), 0);
    EXPECT_EQ(skip_save_screen, 1);
    EXPECT_EQ(folder.log(), "");
}

TEST_F(SaveFiles, WritesTheBoardsSavePointForThePackAndDifficultyPlayed) {
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_FRIENDLY);
    progress.pack_number = 7;
    progress.board_number = 15;
    write_save_point();
    EXPECT_EQ(read_save_points(7), 3);
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_HARD);
    EXPECT_EQ(read_save_points(7), 0); // save2.lst is another file
    EXPECT_TRUE(test_file_exists(folder.path("boardpacks/pack7/save0.lst")));
    progress.pack_number = 11;
    write_save_point();
    EXPECT_FALSE(test_file_exists(folder.path("boardpacks/pack11")));
}

class SavePage : public MenuTest {};

// Pixels of row r's text band that differ from the page's background.
int row_ink(BITMAP *page, BITMAP *background, int r) {
    const int y = layout_l(29) + r * layout_l(2.5);
    return menu_fixture::differing(page, background, layout_k(16), y + 1, layout_k(52), layout_l(1.5));
}

TEST_F(SavePage, RowsForEachSavePointUpToTen) {
    struct Case {
        int saved;
        int rows;
    } cases[] = {{2, 3}, {9, 10}, {12, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        clear_to_color(background_bitmap, 0x203040);
        clear_to_color(shown, 0);
        saved_points = c.saved;
        show_save_page();
        for (int r = 0; r < 11; r++) {
            if (r < c.rows) {
                EXPECT_GT(row_ink(shown, background_bitmap, r), 100) << "row " << r;
            } else {
                EXPECT_EQ(row_ink(shown, background_bitmap, r), 0) << "row " << r;
            }
        }
        // Row 10 and beyond are never drawn, even when asked.
        draw_save_row(10, 1, 1);
        EXPECT_EQ(row_ink(shown, background_bitmap, 10), 0);
    }
    // A highlighted row is brighter than its plain self, and plain again afterwards.
    saved_points = 2;
    show_save_page();
    const int x = layout_k(16) + 2, y = layout_l(29) + layout_l(2.5) + 2;
    const int plain = getpixel(shown, x, y);
    draw_save_row(1, 1, 1);
    EXPECT_GT(getpixel(shown, x, y) & 0xFF, plain & 0xFF);
    draw_save_row(1, 0, 1);
    EXPECT_EQ(getpixel(shown, x, y), plain);
}

} // namespace
