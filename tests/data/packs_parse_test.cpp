// The pack compiler's reader of layouts: what it accepts, and a clear line for what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The reader stands alone (the brick codes only); the test builds it in, as the fuzz target does.
#include "tools/packc/packc_parse.cpp"

namespace {

// One full row of 19 empty cells.
const std::string empty_row = "...................\n";

// Fills up to 24 rows with empty ones but leaves the given rows as they are, so a test can pass in
// a row of the wrong width. With two rows given, 22 are added.
std::string grid(const std::vector<std::string> &top) {
    std::string g = "GRID\n";
    for (const std::string &row : top) {
        g += row + "\n";
    }
    for (size_t r = top.size(); r < 24; r++) {
        g += empty_row;
    }
    return g;
}

const std::string head = "NAME = TEST BOARD\nMUSIC = 3\nBACKGROUND = dawn\nBACKGROUND2 = dawn_plain\n";

// Gives the board tests a shared legend with 'r' and 'H', and checks the pack reader on the way. A
// failure here is reported but does not stop the caller, since the function returns a value.
std::vector<PackLegendEntry> pack_legend() {
    PackSource pack;
    std::vector<PackLegendEntry> legend;
    std::string error;
    // '#' appears both as the start of a comment and as the start of a colour, so the reader must
    // drop "# gold" yet keep #FFC840 and #102030.
    EXPECT_TRUE(
        packc_parse_pack_text("ID = 3   # a comment\nNAME = A PACK, FOR TESTS!\nCOL = #FFC840 # gold\n"
                              "r = normal red\nH = hard #102030\n",
                              "pack.txt", &pack, &legend, &error))
        << error;
    EXPECT_EQ(pack.id, 3);
    EXPECT_EQ(pack.colour, 0xFFC840u);
    return legend;
}

TEST(PackSource, ABoardReadsCellForCellWithItsOwnLegend) {
    // 'H' comes from the pack's legend, '*' from the board's own, and 'r' is in both, so one row
    // covers all three cases.
    std::string text =
        head + "* = explosive\nr = dhard blue\n" + grid({".rH*...............", "..................."});
    PackBoard board;
    std::string error;
    // ASSERT, because the fields checked below mean nothing after a refusal.
    ASSERT_TRUE(packc_parse_board_text(text, "b.txt", pack_legend(), &board, &error)) << error;
    EXPECT_EQ(board.name, "TEST BOARD");
    EXPECT_EQ(board.music, 3);
    EXPECT_EQ(board.background2, "dawn_plain");
    // The board's "r" replaces the pack's.
    EXPECT_EQ(board.type[0][1], BRICK_DHARD);
    // The value the reader gives to the colour word "blue".
    EXPECT_EQ(board.colour[0][1], 0x3A68E0u);
    EXPECT_EQ(board.type[0][2], BRICK_HARD);
    EXPECT_EQ(board.colour[0][2], 0x102030u);
    EXPECT_EQ(board.type[0][3], BRICK_EXPL);
    EXPECT_EQ(board.type[0][0], BRICK_BACK);
    // The last cell of the last row, which grid() filled in.
    EXPECT_EQ(board.type[23][18], BRICK_BACK);
}

TEST(PackSource, StarsAndTheDefaultPlainBackground) {
    // silver and gold stand without a colour, which "normal" may not do, and MUSIC = -1 is
    // accepted.
    std::string text =
        "NAME = S\nMUSIC = -1\nBACKGROUND = x\n: = silver\n; = gold\n" + grid({":;................."});
    PackBoard board;
    std::string error;
    // With an empty pack legend the board's own entries must be enough.
    ASSERT_TRUE(packc_parse_board_text(text, "b.txt", {}, &board, &error)) << error;
    EXPECT_EQ(board.type[0][0], BRICK_SILVER_OFF);
    EXPECT_EQ(board.type[0][1], BRICK_GOLD_OFF);
    // Without a BACKGROUND2 line the reader fills in "*" instead of refusing the board.
    EXPECT_EQ(board.background2, "*");
}

TEST(PackSource, BadBoardsAreRefusedWithTheLineAndTheReason) {
    // expect is a part of the message, so a case can check just the line number and the key.
    struct Case {
        std::string text, expect;
    };
    const std::string r = "r..................";
    const std::vector<Case> cases = {
        {head + grid({"r.................."}).substr(0, 5), "b.txt:5: the grid has 0 rows"},
        {head + grid({"r................."}), "b.txt:6: a grid row has 19 cells, this one 18"},
        {head + grid({"q.................."}), "b.txt:6: 'q' is not in the legend"},
        {head + grid({}) + empty_row, "b.txt:30: the grid has more than 24 rows"},
        {"NAME = lower case\nMUSIC = 1\nBACKGROUND = a\n" + grid({}), "b.txt:1: NAME:"},
        {"NAME = A.B\nMUSIC = 1\nBACKGROUND = a\n" + grid({}), "b.txt:1: NAME:"},
        {"NAME = A\nMUSIC = x\nBACKGROUND = a\n" + grid({}), "b.txt:2: MUSIC"},
        // A background name becomes a file name of the game: no folders, no dots.
        {"NAME = A\nMUSIC = 1\nBACKGROUND = ../x\n" + grid({}), "b.txt:3: BACKGROUND is a picture name"},
        {"NAME = A\nMUSIC = 1\nBACKGROUND = a\nBACKGROUND2 = a/b\n" + grid({}), "b.txt:4: BACKGROUND2"},
        {"NAME = A\nMUSIC = 1\n" + grid({}), "a board needs NAME, MUSIC and BACKGROUND"},
        {head, "the board has no GRID"},
        {head + "z = bouncy red\n" + grid({}), "b.txt:5: unknown brick type \"bouncy\""},
        {head + "z = normal\n" + grid({}), "b.txt:5: the brick type \"normal\" needs a colour"},
        {head + "z = normal #12345\n" + grid({}), "b.txt:5: unknown colour"},
        {head + ". = normal red\n" + grid({}), "b.txt:5: the legend cannot redefine '.'"},
        {head + "TEMPO = 3\n" + grid({}), "b.txt:5: unknown key \"TEMPO\""},
        {head + "just words\n" + grid({}), "b.txt:5: expected KEY = value or GRID"},
    };
    for (const Case &c : cases) {
        // A fresh board and message for each case, so nothing is carried over from the one before.
        PackBoard board;
        std::string error;
        EXPECT_FALSE(packc_parse_board_text(c.text, "b.txt", pack_legend(), &board, &error)) << c.expect;
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error << "\nwanted: " << c.expect;
    }
}

TEST(PackSource, BadPackSettingsAreRefused) {
    struct Case {
        std::string text, expect;
    };
    // The long name has 26 letters, 10 digits and 4 more letters: 40 characters, one over the
    // limit. ID is tried just outside both ends of its range, with 10 and -1.
    const std::vector<Case> cases = {
        {"NAME = P\n", "the pack has no ID"},
        {"ID = 1\n", "the pack has no NAME"},
        // The game plays a pack only from the folder its ID names: pack0 to pack9.
        {"ID = 10\nNAME = P\n", "pack.txt:1: ID is the pack's folder number, 0 to 9"},
        {"ID = -1\nNAME = P\n", "pack.txt:1: ID"},
        {"ID = 1\nNAME = ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD\n", "pack.txt:2: NAME: 1 to 39"},
        {"ID = 1\nNAME = P\nCOL = fuchsia\n", "pack.txt:3: COL"},
        {"ID = 1\nNAME = P\nICON = 0\n", "pack.txt:3: ICON"},
    };
    for (const Case &c : cases) {
        PackSource pack;
        std::vector<PackLegendEntry> legend;
        std::string error;
        EXPECT_FALSE(packc_parse_pack_text(c.text, "pack.txt", &pack, &legend, &error)) << c.expect;
        // A refusal alone is not enough: the message must give the expected reason, or a case
        // could pass because of some other mistake in its text.
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error << "\nwanted: " << c.expect;
    }
}

} // namespace
