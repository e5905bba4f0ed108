// Brick hits: every type's rule and score, dying cells, explosive chains and their timing,
// stars and their bonus, and the board transforms.
#include "tests/play/play_fixture.h"

namespace {

// The tests place bricks with put, act on them with hit_brick, update_bricks or a board-wide call,
// then read the cells, the score and the counters from the globals play and progress. Because that
// state is shared, a test that runs several scenarios clears the grid, bullets or score in
// between.
class HitTest : public PlayTest {
  protected:
    // Runs update_bricks until the cell is no longer `type`; returns the number of calls.
    static int updates_until_not(int c, int r, int type, int limit = 100) {
        // Zero comes back when the cell already holds another type. If it never changes, the loop
        // stops at limit, so a stuck brick shows up as a wrong count, not a hang.
        int n = 0;
        while (brick_cell(c, r).type == type && n < limit) {
            update_bricks();
            n++;
        }
        return n;
    }
};

// One row of the rule table. The score is zeroed before the hits, so points is a total, while left
// is a difference from the count taken after the brick was placed.
struct RuleCase {
    const char *name;
    int type;
    int direct;
    int ice;    // iceball on for the hits
    int hits;   // hits at the same cell
    int after;  // type afterwards
    int points; // score afterwards
    int left;   // change of play.grid.bricks_left
};

// Each hit moves the brick one step: D-Hard goes to Hard, Normal, then BACK, scoring 100 a step,
// so three hits give 300 while bricks_left drops only with the last. Rows that end in BACK with
// left 0, such as Diamond or Key, show types that bricks_left does not count.
const RuleCase rule_cases[] = {
    {"D-Hard takes three hits", BRICK_DHARD, 1, 0, 3, BRICK_BACK, 300, -1},
    {"D-Hard after one", BRICK_DHARD, 1, 0, 1, BRICK_HARD, 100, 0},
    {"Hard", BRICK_HARD, 1, 0, 2, BRICK_BACK, 200, -1},
    {"Normal", BRICK_NORMAL, 1, 0, 1, BRICK_BACK, 100, -1},
    {"Iceball makes D-Hard die at once", BRICK_DHARD, 1, 1, 1, BRICK_DYING, 0, -1},
    {"Bullet with iceball breaks the ordinary way", BRICK_HARD, 0, 1, 1, BRICK_NORMAL, 100, 0},
    {"Indestructible", BRICK_INDEST, 1, 0, 3, BRICK_INDEST, 0, 0},
    {"Lock", BRICK_LOCK, 1, 0, 2, BRICK_LOCK, 0, 0},
    {"Invisible is revealed", BRICK_INV, 1, 0, 1, BRICK_REVEALED, 0, 0},
    {"Invisible breaks on the second hit", BRICK_INV, 1, 0, 2, BRICK_BACK, 100, 0},
    {"XFIRE scores on every hit", BRICK_XFIRE, 0, 0, 2, BRICK_XFIRE, 200, 0},
    {"SLOW stays and scores nothing", BRICK_SLOW, 1, 0, 2, BRICK_SLOW, 0, 0},
    {"FAST", BRICK_FAST, 1, 0, 1, BRICK_FAST, 0, 0},
    {"Explosive ignites", BRICK_EXPL, 1, 0, 1, BRICK_EXPLODING, 0, -1},
    {"Diamond", BRICK_DIAMOND, 1, 0, 1, BRICK_BACK, 100, 0},
    {"Mystery", BRICK_MYSTERY, 0, 0, 1, BRICK_BACK, 100, 0},
    {"Key", BRICK_KEY, 1, 0, 1, BRICK_BACK, 100, 0},
    {"Rain", BRICK_RAIN, 0, 0, 1, BRICK_BACK, 100, 0},
    {"Star ignores hits", BRICK_SILVER_OFF, 1, 0, 1, BRICK_SILVER_OFF, 0, 0},
    {"Iceball through a lock", BRICK_LOCK, 1, 1, 1, BRICK_DYING, 0, 0},
};

TEST_F(HitTest, EveryRuleAndItsScore) {
    for (const RuleCase &c : rule_cases) {
        SCOPED_TRACE(c.name);
        clear_brick_grid(play.grid);
        put(9, 12, c.type);
        progress.score = 0;
        play.iceball_on = c.ice;
        // Taken after put, so the brick itself is in the baseline: a Normal brick goes from 1 to
        // 0, which is -1.
        const int left = play.grid.bricks_left;
        // The iceball's hits come from a ball: a destroying hit without one clears the cell.
        clear_balls();
        // The row with direct 0 gets the ball index too, so it is the direct flag alone that makes
        // Hard step down to Normal there instead of dying.
        const int ball = c.ice ? ball_at(100, 300, 0, 0x100) : -1;
        for (int h = 0; h < c.hits; h++) {
            hit_brick(9, 12, c.direct, ball);
        }
        EXPECT_EQ(brick_cell(9, 12).type, c.after);
        EXPECT_EQ(progress.score, c.points);
        EXPECT_EQ(play.grid.bricks_left - left, c.left);
        play.iceball_on = 0;
    }
}

TEST_F(HitTest, DyingCellScoresWhenItsTimerReachesTwelve) {
    play.iceball_on = 1;
    put(9, 12, BRICK_DHARD);
    const int i = ball_at(200, 200, 0x100, 0x100);
    hit_brick(9, 12, 1, i);
    EXPECT_EQ(brick_cell(9, 12).type, BRICK_DYING);
    // The score lags behind the counter: bricks_left already falls at the hit, as the rule table
    // shows, but the 100 points come only when the cell turns to BACK.
    EXPECT_EQ(progress.score, 0);
    EXPECT_EQ(updates_until_not(9, 12, BRICK_DYING), 12);
    EXPECT_EQ(brick_cell(9, 12).type, BRICK_BACK);
    EXPECT_EQ(progress.score, 100);

    // A bullet stops at a dying cell and changes nothing there but its hit type.
    put(3, 3, BRICK_NORMAL);
    hit_brick(3, 3, 1, i);
    EXPECT_EQ(brick_cell(3, 3).type, BRICK_DYING);
    // The ball's hit may have left a value here, so it is cleared to prove that the bullet's hit
    // writes BRICK_DYING.
    brick_cell(3, 3).hit_type = 0;
    hit_brick(3, 3, 0, -1);
    EXPECT_EQ(brick_cell(3, 3).type, BRICK_DYING);
    EXPECT_EQ(brick_cell(3, 3).hit_type, BRICK_DYING);
}

TEST_F(HitTest, SideShotsOnlyFromDirectHits) {
    put(9, 12, BRICK_XFIRE);
    // An indirect hit still scores on XFIRE, but it must not fire, or shots could set off further
    // shots.
    hit_brick(9, 12, 0, -1);
    EXPECT_EQ(bullets_in_flight(), 0);
    hit_brick(9, 12, 1, -1);
    ASSERT_EQ(bullets_in_flight(), 2);
    EXPECT_EQ(play.bullets[0].kind, 2);
    EXPECT_EQ(play.bullets[0].dx, -80 * 640);
    EXPECT_EQ(play.bullets[1].kind, 3);
    // The right-hand shot starts at the right edge of column 9, which is 10 brick widths from the
    // playfield's left edge. The edge is shifted by 16 bits to match the fixed-point brick width.
    EXPECT_EQ(play.bullets[1].x, (playfield_left << 16) + 10 * brick_w);
    EXPECT_EQ(sounds_of(sound_laser), 1);

    // Emptying the slots lets the YFIRE pair land in slots 0 and 1 again, where the checks below
    // look.
    clear_bullets();
    put(4, 6, BRICK_YFIRE);
    hit_brick(4, 6, 1, -1);
    ASSERT_EQ(bullets_in_flight(), 2);
    EXPECT_EQ(play.bullets[0].kind, 4);
    EXPECT_EQ(play.bullets[0].dy, -80 * 640);
    // The downward shot leaves from the bottom of row 6, which is 7 brick heights below the top.
    EXPECT_EQ(play.bullets[1].y, (playfield_top << 16) + 7 * brick_h);
}

TEST_F(HitTest, ExplosiveChainsRunElevenOrTwelveTicksApart) {
    // Ignited from the left: each next brick lies later in the scan and is counted in the
    // same pass, so it blasts 11 ticks after the one before.
    put(5, 5, BRICK_EXPL);
    put(6, 5, BRICK_EXPL);
    put(7, 5, BRICK_EXPL);
    hit_brick(5, 5, 1, -1);
    EXPECT_EQ(updates_until_not(5, 5, BRICK_EXPLODING), 12);
    EXPECT_EQ(brick_cell(6, 5).type, BRICK_EXPLODING);
    // Counting resumes where the previous call stopped, so this is the gap between two blasts. The
    // third brick goes off 12 + 11 + 11 = 34 updates after the hit.
    EXPECT_EQ(updates_until_not(6, 5, BRICK_EXPLODING), 11);
    EXPECT_EQ(updates_until_not(7, 5, BRICK_EXPLODING), 11);
    EXPECT_EQ(play.grid.bricks_left, 0);

    // Ignited from the right: the left neighbour was already passed, so it waits 12.
    clear_brick_grid(play.grid);
    put(5, 5, BRICK_EXPL);
    put(6, 5, BRICK_EXPL);
    hit_brick(6, 5, 1, -1);
    EXPECT_EQ(updates_until_not(6, 5, BRICK_EXPLODING), 12);
    EXPECT_EQ(updates_until_not(5, 5, BRICK_EXPLODING), 12);
    // The neighbour below lies later in the scan again.
    clear_brick_grid(play.grid);
    put(5, 5, BRICK_EXPL);
    put(5, 6, BRICK_EXPL);
    hit_brick(5, 5, 1, -1);
    // The count is not needed here; the call only advances to the first blast, so that the next
    // one measures the gap.
    updates_until_not(5, 5, BRICK_EXPLODING);
    EXPECT_EQ(updates_until_not(5, 6, BRICK_EXPLODING), 11);
}

TEST_F(HitTest, BlastClearsItsBlockEmptyCellsIncluded) {
    put(10, 10, BRICK_EXPL);
    // Indestructible and Lock bricks shrug off ordinary hits, so they show that a blast ignores
    // the hit rules.
    put(9, 9, BRICK_INDEST);
    put(11, 9, BRICK_LOCK);
    put(9, 11, BRICK_GOLD_OFF);
    put(11, 11, BRICK_DHARD);
    put(12, 10, BRICK_NORMAL); // outside the block
    hit_brick(10, 10, 1, -1);
    progress.score = 0;
    updates_until_not(10, 10, BRICK_EXPLODING);
    for (int c = 9; c <= 11; c++) {
        for (int r = 9; r <= 11; r++) {
            EXPECT_EQ(brick_cell(c, r).type, BRICK_BACK) << c << "," << r;
        }
    }
    EXPECT_EQ(brick_cell(12, 10).type, BRICK_NORMAL);
    // The block is 3 by 3, so 9 x 100. Five of its cells held bricks and four were empty.
    EXPECT_EQ(progress.score, 900); // every cell of the block scores 100
    // What remains is the Normal brick at column 12, two columns from the centre and so out of
    // reach.
    EXPECT_EQ(play.grid.bricks_left, 1);
    EXPECT_EQ(play.grid.indestructible_count, 0);
}

TEST_F(HitTest, BlastAtTheGridEdgeStaysInside) {
    // Opposite corners of the grid: each 3 by 3 block loses the five cells that fall outside,
    // leaving 4 x 100 points.
    put(0, 0, BRICK_EXPL);
    put(18, 23, BRICK_EXPL);
    hit_brick(0, 0, 1, -1);
    hit_brick(18, 23, 1, -1);
    updates_until_not(0, 0, BRICK_EXPLODING);
    // Both bricks were lit before the first update, so the loop that waits for one corner also
    // sees the other go off.
    EXPECT_EQ(brick_cell(18, 23).type, BRICK_BACK);
    EXPECT_EQ(progress.score, 800); // two blocks of four cells
}

TEST_F(HitTest, StarsAndTheirBonus) {
    for (int c = 0; c < 6; c++) {
        put(c, 2, BRICK_SILVER_OFF);
    }
    // Five of the six are lit first, to show that a partial set pays nothing.
    for (int c = 0; c < 5; c++) {
        light_star(c, 2);
    }
    EXPECT_EQ(progress.score, 0);
    EXPECT_EQ(play.silver_star_flash, 0);
    light_star(5, 2);
    EXPECT_EQ(progress.score, 3000);
    EXPECT_EQ(play.silver_star_flash, 700);
    // Each star plays its sound when lit, the five without a bonus included.
    EXPECT_EQ(sounds_of(sound_star), 6);

    // The flash blinks the lit stars white and back every 50 ticks and ends white.
    reset_brick_effects();
    int changes = 0;
    int8_t last = brick_cell(0, 2).type;
    // The test lowers the flash counter itself, after each call, so blink_stars sees every value
    // from 700 down to 1.
    while (play.silver_star_flash > 0) {
        blink_stars(0);
        if (brick_cell(0, 2).type != last) {
            changes++;
            last = brick_cell(0, 2).type;
        }
        play.silver_star_flash--;
    }
    // That is 14 multiples of 50 plus one. The odd count matters: the first change makes the stars
    // white and the second turns them back, so the fifteenth leaves them white.
    EXPECT_EQ(changes, 15); // at flash 700, 650, ... 50 and the last at 49
    EXPECT_EQ(brick_cell(0, 2).type, BRICK_SILVER_WHITE);
    EXPECT_EQ(count_cells_of_type(BRICK_SILVER_WHITE), 6);
}

TEST_F(HitTest, GrowInACornerTakesOnlyTheCellsInside) {
    put(0, 0, BRICK_EXPL);
    put(18, 12, BRICK_EXPL);
    put(17, 12, BRICK_SILVER_OFF);
    grow_explosive_bricks();
    EXPECT_EQ(brick_cell(1, 0).type, BRICK_EXPL);
    EXPECT_EQ(brick_cell(0, 1).type, BRICK_EXPL);
    // Growth goes sideways, up and down but not diagonally.
    EXPECT_EQ(brick_cell(1, 1).type, BRICK_BACK);
    // One cell deep, stars included.
    EXPECT_EQ(brick_cell(17, 12).type, BRICK_EXPL);
    // The brick made at column 17 does not spread in its turn; otherwise one call could fill a
    // whole row.
    EXPECT_EQ(brick_cell(16, 12).type, BRICK_BACK);
    // The corner brick gains a right and a lower neighbour, making 3. The one on the right edge
    // gains left, upper and lower neighbours, making 4.
    EXPECT_EQ(count_cells_of_type(BRICK_EXPL), 3 + 4);
    EXPECT_EQ(play.grid.bricks_left, 7);
    EXPECT_EQ(play.grid.explosive_count, 7);
}

TEST_F(HitTest, IgniteSetsOffOnlyUntouchedExplosives) {
    put(2, 2, BRICK_EXPL);
    put(4, 4, BRICK_EXPL);
    // The timer is what tells this brick from the one at (2, 2), which does ignite.
    brick_cell(4, 4).timer = 200; // touched before
    ignite_explosive_bricks();
    EXPECT_EQ(brick_cell(2, 2).type, BRICK_EXPLODING);
    EXPECT_EQ(brick_cell(4, 4).type, BRICK_EXPL);
}

TEST_F(HitTest, UnlockAndWeaken) {
    put(1, 1, BRICK_LOCK);
    put(2, 1, BRICK_KEY);
    put(3, 1, BRICK_INDEST);
    put(4, 1, BRICK_INV);
    // Hitting the key only raises unlock_pending; the lock changes when unlock_bricks runs and
    // clears the flag.
    hit_brick(2, 1, 1, -1);
    EXPECT_EQ(play.unlock_pending, 1);
    EXPECT_EQ(sounds_of(sound_unlock), 1);
    const int left = play.grid.bricks_left;
    unlock_bricks();
    EXPECT_EQ(brick_cell(1, 1).type, BRICK_NORMAL);
    // A lock is not counted in bricks_left, so turning it into a Normal brick adds one that must
    // be broken.
    EXPECT_EQ(play.grid.bricks_left, left + 1);
    EXPECT_EQ(play.unlock_pending, 0);
    weaken_bricks();
    EXPECT_EQ(brick_cell(3, 1).type, BRICK_NORMAL);
    EXPECT_EQ(brick_cell(4, 1).type, BRICK_REVEALED);
    // One came from the lock and one from the indestructible brick. The revealed brick adds
    // nothing, as invisible bricks stay out of the count.
    EXPECT_EQ(play.grid.bricks_left, left + 2);
    EXPECT_EQ(play.grid.indestructible_count, 0);
}

TEST_F(HitTest, StalledBoardTurnsEverythingNormal) {
    const int types[] = {BRICK_INDEST, BRICK_LEFT,     BRICK_XFIRE,      BRICK_LOCK,
                         BRICK_HARD,   BRICK_REVEALED, BRICK_SILVER_OFF, BRICK_NORMAL};
    for (int i = 0; i < 8; i++) {
        put(i, 4, types[i]);
    }
    convert_stalled_bricks();
    for (int i = 0; i < 8; i++) {
        // The star is the one type in the list that keeps its type.
        const int want = types[i] == BRICK_SILVER_OFF ? BRICK_SILVER_OFF : BRICK_NORMAL;
        EXPECT_EQ(brick_cell(i, 4).type, want) << types[i];
    }
    EXPECT_EQ(play.grid.bricks_left, 7);
    // The running counter must agree with a fresh count of the grid, or the board could end too
    // early or never.
    EXPECT_EQ(play.grid.bricks_left, count_bricks(play.grid));
    EXPECT_EQ(play.grid.indestructible_count, 0);
}

} // namespace
