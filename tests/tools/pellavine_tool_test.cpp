// pellavine-tool, run as a program: every command, its output files and its error paths.
#include <gtest/gtest.h>

#include "play/bricks.h"

#include <allegro.h>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "boards/brick_grid.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "tests/saf/saf_sample.h"
#include "tests/saf/saf_test_util.h"

namespace {
// One finished run. The tests compare status with 0 or 1 and search the texts, so a run carries
// everything they need after the tool has ended.
struct ToolRun {
    // The exit status as the shell gives it: the tool's own status, or a value above 128 when a
    // signal killed the tool. It is -1 only if the shell itself did not exit normally.
    int status;
    std::string output; // standard output and standard error together
    std::string out;    // standard output only
};

// Runs the tool in dir, so that nothing it might write lands elsewhere.
ToolRun run_tool(const std::string &dir, const std::string &args) {
    // PELLAVINE_BUILD_DIR has to be a string literal, since it is joined to its neighbours at
    // compile time. The shell splits args into words, so one string such as "safi info x.safi"
    // gives three arguments.
    std::string cmd = "cd '" + dir + "' && " PELLAVINE_BUILD_DIR "/pellavine-tool " + args;
    ToolRun r;
    // popen passes on a single stream, so standard error goes to a file in the same folder.
    // Keeping the two apart lets a test check standard output alone, as the esf unpack comparison
    // does.
    FILE *p = popen((cmd + " 2>" + dir + "/stderr.txt").c_str(), "r");
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, so the tool can't stall on a full pipe. Appending by count
    // keeps zero bytes in the output.
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) {
        r.out.append(buffer, n);
    }
    // pclose waits for the command to end, so stderr.txt is complete when it is read below.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Standard output comes first and standard error after it, whatever order the tool wrote them
    // in. Don't test the order of messages across the two streams.
    r.output = r.out + test_read_file(dir + "/stderr.txt");
    return r;
}

// Each test gets its own fixture object and so its own new folder. Names such as out.bmp can be
// used again in another test without meeting an old file.
class ToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saf_test_init();
        dir = test_make_temp_dir("tool");
    }
    std::string dir;
};

// An 8-bit BMP from rows of palette indices.
void write_picture(const std::string &path, const std::vector<std::string> &rows) {
    BITMAP *pic = map_from_rows(rows);
    PALETTE pal;
    // The remainder keeps each component in 0..63, the range of an Allegro palette. Index 5, for
    // example, gets red 65 % 64 = 1, green 145 % 64 = 17 and blue 35. Colours repeat after 64
    // entries, but the single digits used in the rows all differ.
    for (int i = 0; i < 256; i++) {
        pal[i].r = uint8_t((i * 13) % 64);
        pal[i].g = uint8_t((i * 29) % 64);
        pal[i].b = uint8_t((i * 7) % 64);
    }
    // Allegro picks the file format from the extension, so path must end in .bmp.
    save_bitmap(path.c_str(), pic, pal);
    destroy_bitmap(pic);
}
} // namespace

TEST_F(ToolTest, HelpNamesEveryCommand) {
    ToolRun r = run_tool(dir, "--help");
    EXPECT_EQ(r.status, 0);
    // Searches out, not output: help that was asked for has to arrive on standard output.
    for (const char *cmd : {"safi info", "safi render", "--size", "--double", "safi map", "safi from-picture",
                            "esf pack", "esf unpack"}) {
        EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd;
    }
    ToolRun none = run_tool(dir, "");
    EXPECT_NE(none.status, 0);
    ToolRun bad = run_tool(dir, "paint");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("unknown command"), std::string::npos);
    // A known command without its file argument must answer with its usage, not with the unknown
    // command message.
    ToolRun wrong = run_tool(dir, "safi info");
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.output.find("usage"), std::string::npos);
}

TEST_F(ToolTest, FromPictureInfoAndMap) {
    // Index 1 stands in two bands that don't touch, so three indices make four areas. Area values
    // only have to differ between neighbours: the bands 11, 55, 22, 11 can take 0, 1, 0, 1, which
    // is why two values are enough.
    write_picture(dir + "/stripes.bmp", {"11552211", "11552211", "11552211"});
    ToolRun conv = run_tool(dir, "safi from-picture stripes.bmp stripes.safi");
    ASSERT_EQ(conv.status, 0) << conv.output;
    EXPECT_NE(conv.out.find("4 areas, 2 area values"), std::string::npos) << conv.out;
    ToolRun info = run_tool(dir, "safi info stripes.safi");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.out.find("header: SAFI, version 1"), std::string::npos);
    // Four letters and one version byte fill offsets 0 to 4, so the first tag is at byte 5.
    EXPECT_NE(info.out.find("tag 1 (SAF ALE) at byte 5"), std::string::npos);
    EXPECT_NE(info.out.find("tag 2 (SAF CKEYS)"), std::string::npos);
    EXPECT_NE(info.out.find("area map: 8 x 3"), std::string::npos);
    EXPECT_NE(info.out.find("colour keys: 4"), std::string::npos);
    // Keys count from 1 in the order of the bands, which start at x = 0, 2, 4 and 6. Key 3 is
    // therefore the band that begins at (4, 0).
    EXPECT_NE(info.out.find("key 3: material 1 (1 - Normal Brick), grid 1 x 1, area at (4, 0)"),
              std::string::npos)
        << info.out;
    EXPECT_EQ(info.out.find("bricks"), std::string::npos);
    ToolRun map = run_tool(dir, "safi map stripes.safi map.bmp");
    ASSERT_EQ(map.status, 0) << map.output;
    PALETTE pal;
    // Without this, Allegro could convert the 8-bit map to the current colour depth and the pixels
    // would no longer be area values. The setting is global, so it goes back to COLORCONV_TOTAL,
    // Allegro's default, before other pictures are loaded.
    set_color_conversion(COLORCONV_NONE);
    BITMAP *back = load_bitmap((dir + "/map.bmp").c_str(), pal);
    set_color_conversion(COLORCONV_TOTAL);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(bitmap_color_depth(back), 8);
    EXPECT_EQ(rows_of_map(back), (std::vector<std::string>{"00110011", "00110011", "00110011"}));
    destroy_bitmap(back);
}

TEST_F(ToolTest, FromTrueColourPicture) {
    BITMAP *pic = create_bitmap_ex(32, 6, 2);
    for (int x = 0; x < 6; x++) {
        for (int y = 0; y < 2; y++) {
            // Every component is a multiple of 4, so going down to six bits and back loses
            // nothing: 0xC0 is 192, which is stored as 48, and 48 * 4 is 192 again. Other values
            // would not come back exactly in the check below.
            set_pixel32(pic, x, y, x < 3 ? 0x4080C0 : 0x804020);
        }
    }
    save_bitmap((dir + "/true.bmp").c_str(), pic, nullptr);
    destroy_bitmap(pic);
    ToolRun r = run_tool(dir, "safi from-picture true.bmp true.safi");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.out.find("2 areas, 2 area values"), std::string::npos) << r.out;
    ToolRun info = run_tool(dir, "safi info true.safi");
    // Palette components keep 6 bits, as in the editor's palette pictures.
    EXPECT_NE(info.out.find("row 0: #4080C0"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("row 0: #804020"), std::string::npos) << info.out;
}

TEST_F(ToolTest, FromPictureReportsTooManyValues) {
    // The rows use seven palette indices (0 to 4, 6 and 7), yet the expected count is 6: what is
    // limited is the number of area values, not the number of colours.
    write_picture(dir + "/six.bmp", {"716433", "776773", "022717", "223237", "211111", "244111"});
    ToolRun r = run_tool(dir, "safi from-picture six.bmp six.safi");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("needs 6 area values"), std::string::npos) << r.output;
    // A refusal must come without an output file, not with a partial one.
    EXPECT_FALSE(test_file_exists(dir + "/six.safi"));
    ToolRun missing = run_tool(dir, "safi from-picture none.bmp x.safi");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.output.find("cannot open none.bmp"), std::string::npos);
}

TEST_F(ToolTest, RenderAtSizesAndDoubled) {
    CKeyList *keys = nullptr;
    BITMAP *map = saf_sample::make_title(&keys);
    std::string path = dir + "/title.safi";
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
    struct Case {
        const char *args;
        int w, h;
    };
    // The picture is 640 x 480 unless told otherwise, and --double gives twice that each way. With
    // both options --size decides the size of the output, so the last case is 1024 x 768 and not
    // 2048 x 1536.
    const Case cases[] = {{"", 640, 480},
                          {" --size 800x600", 800, 600},
                          {" --double", 1280, 960},
                          {" --double --size 1024x768", 1024, 768}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = run_tool(dir, std::string("safi render title.safi out.bmp") + c.args);
        ASSERT_EQ(r.status, 0) << r.output;
        BITMAP *out = load_bitmap((dir + "/out.bmp").c_str(), nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->w, c.w);
        EXPECT_EQ(out->h, c.h);
        destroy_bitmap(out);
    }
    // The picture at its own size is the game's drawing exactly.
    BITMAP *want = create_bitmap_ex(32, 640, 480);
    clear_bitmap(want);
    // The same steps in this process, on the map and keys that were saved, give the picture to
    // compare with. The areas are found before anything is drawn from them.
    find_saf_areas(map, keys);
    draw_saf(map, want, keys, 0, 0, 0);
    antialias_saf(map, want, 0, 0);
    // Rendered again because the last case above left out.bmp at 1024 x 768.
    run_tool(dir, "safi render title.safi out.bmp");
    BITMAP *got = load_bitmap((dir + "/out.bmp").c_str(), nullptr);
    ASSERT_NE(got, nullptr);
    // Steps of 7 and 5 sample 69 rows and 128 columns, 8832 pixels, instead of all 307200. ASSERT
    // stops at the first difference, so a wrong picture doesn't flood the log.
    for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 5) {
            // The mask drops the unused top byte of a 32-bit pixel, so only the colour is
            // compared.
            ASSERT_EQ(uint32_t(getpixel(got, x, y)) & 0xFFFFFF, pixel32(want, x, y)) << x << "," << y;
        }
    }
    destroy_bitmap(got);
    destroy_bitmap(want);
    ToolRun bad = run_tool(dir, "safi render title.safi out.bmp --size 800by600");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("--size"), std::string::npos);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST_F(ToolTest, BoardFileShowsClassAndBricks) {
    BITMAP *map = create_bitmap_ex(8, 640, 480);
    clear_bitmap(map);
    CKeyList *keys = create_ckeys(1);
    add_ckey(keys, 0, 0, 0x446688);
    keys->key[1].material = 0;
    clear_brick_grid(play.grid);
    // The two bricks sit in opposite corners of the 19 x 24 grid, so a wrong column or row count
    // in the file or the listing would move or lose one of them.
    brick_cell(0, 0).type = BRICK_HARD;
    brick_cell(18, 23).type = BRICK_FAST;
    give_safi_bricks(play.grid);
    // save_safi is not passed the class or the mode: they are globals of this process. Both are
    // set just before the save and cleared after it, so that later tests don't inherit them.
    board_class = 3;
    editor_mode = 1;
    std::string path = dir + "/1.safi";
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 7), 1);
    editor_mode = 0;
    board_class = 0;
    ToolRun r = run_tool(dir, "safi info 1.safi");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.out.find("tag 4 (SAFI BRICKS)"), std::string::npos);
    EXPECT_NE(r.out.find("board class: 3"), std::string::npos);
    EXPECT_NE(r.out.find("material 0 (0 - Background)"), std::string::npos);
    EXPECT_NE(r.out.find("row 0: #446688"), std::string::npos);
    EXPECT_NE(r.out.find("bricks (19 columns x 24 rows"), std::string::npos);
    EXPECT_NE(r.out.find("    2  0  0"), std::string::npos);
    // The line break is part of the search: 26 has to be the last number of its row, which puts
    // the brick in the last column.
    EXPECT_NE(r.out.find(" 0 26\n"), std::string::npos);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST_F(ToolTest, BadFilesAreReportedWithoutCrashOrStrayFiles) {
    // The explicit lengths are needed because the contents hold zero bytes, where a plain C string
    // would end. The first file has version 2 after the letters; the second has version 1, tag 1
    // and only five bytes of that section.
    test_write_file(dir + "/v2.safi", std::string("SAFI\x02\x00", 6));
    test_write_file(dir + "/cut.safi", std::string("SAFI\x01\x01\x00\x10\x00\x10\x05", 11));
    for (const char *args : {"safi info v2.safi", "safi info cut.safi", "safi render cut.safi o.bmp",
                             "safi map v2.safi o.bmp", "safi info missing.safi"}) {
        SCOPED_TRACE(args);
        ToolRun r = run_tool(dir, args);
        // Exactly 1, not just non-zero: a tool killed by a signal would give a different status,
        // so this tells a reported error from a crash.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("pellavine-tool: "), std::string::npos) << r.output;
    }
    ToolRun cut = run_tool(dir, "safi info cut.safi");
    EXPECT_NE(cut.output.find("truncated SAF ALE section"), std::string::npos) << cut.output;
    // The game's fatal path would write config.ini: the tool never takes it.
    EXPECT_FALSE(test_file_exists(dir + "/config.ini"));
    EXPECT_FALSE(test_file_exists(dir + "/o.bmp"));
}

TEST_F(ToolTest, EsfPackAndUnpack) {
    std::string text = "[pack]\nNAME = Test Pack\nBOARDS = 3\n";
    test_write_file(dir + "/config.ini", text);
    ToolRun pack = run_tool(dir, "esf pack config.ini config.esf");
    ASSERT_EQ(pack.status, 0) << pack.output;
    std::string packed = test_read_file(dir + "/config.esf");
    // The packed form is two bytes longer than the text: 35 bytes of text here give 37. The next
    // check makes sure that the text can't be read in it as it stands.
    EXPECT_EQ(packed.size(), text.size() + 2);
    EXPECT_EQ(packed.find("Test Pack"), std::string::npos);
    ToolRun unpack = run_tool(dir, "esf unpack config.esf");
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    // Compares standard output alone and in full, so any extra message printed there by unpack
    // would fail the test.
    EXPECT_EQ(unpack.out, text);
    test_write_file(dir + "/junk.esf", "this is not scrambled");
    ToolRun junk = run_tool(dir, "esf unpack junk.esf");
    EXPECT_NE(junk.status, 0);
    EXPECT_NE(junk.output.find("check byte"), std::string::npos);
    ToolRun none = run_tool(dir, "esf pack none.ini out.esf");
    EXPECT_NE(none.status, 0);
}

TEST_F(ToolTest, DamagedPicturesAreRefusedByTheGamesOwnReader) {
    // A run-length picture whose runs overran the picture library's buffer, and a cut one.
    test_write_file(dir + "/rle8-overrun.bmp", test_read_file(PELLAVINE_FIXTURES "/frame/rle8-overrun.bmp"));
    write_picture(dir + "/whole.bmp", {"0110", "1221"});
    std::string whole = test_read_file(dir + "/whole.bmp");
    // Rows of an 8-bit BMP are padded to four bytes, and this picture is four pixels wide, so the
    // cut takes away exactly one row of pixels. The headers and palette stay whole.
    test_write_file(dir + "/cut.bmp", whole.substr(0, whole.size() - 4));
    struct Case {
        const char *file, *reason;
    };
    const Case cases[] = {{"rle8-overrun.bmp", "a run goes past the end of its row"},
                          {"cut.bmp", "the file ends before its pixels do"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ToolRun r = run_tool(dir, std::string("safi from-picture ") + c.file + " out.safi");
        EXPECT_EQ(r.status, 1);
        // Two messages are expected: the reader's own with the reason, and the tool's line saying
        // which file was refused.
        EXPECT_NE(r.output.find(std::string("Bad picture: ") + c.file + " (" + c.reason + ")"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(std::string("pellavine-tool: ") + c.file + " was refused"), std::string::npos)
            << r.output;
        EXPECT_FALSE(test_file_exists(dir + "/out.safi"));
    }
}

TEST_F(ToolTest, AnOutputThatCannotBeWrittenFailsAndLeavesNothingBehind) {
    write_picture(dir + "/in.bmp", {"0110", "1221"});
    ASSERT_EQ(run_tool(dir, "safi from-picture in.bmp in.safi").status, 0);
    test_write_file(dir + "/in.ini", "[PACK]\nNAME = x\n");
    // A folder where the output should go: the last step, the rename, fails for root as well.
    for (const char *args : {"safi from-picture in.bmp out", "safi render in.safi out", "safi map in.safi out",
                             "esf pack in.ini out"}) {
        SCOPED_TRACE(args);
        std::string out = dir + "/out";
        // Made anew for each command and removed at the end of the loop. If a command replaced the
        // folder or left something in it, rmdir would fail and the next mkdir would stop the test.
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        ToolRun r = run_tool(dir, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("Can't write out (rename failed"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("pellavine-tool: cannot write out"), std::string::npos) << r.output;
        // The output is written under a temporary name first, so a failed rename has to be
        // followed by removing that file.
        EXPECT_FALSE(test_file_exists(out + ".tmp"));
        rmdir(out.c_str());
    }
}
