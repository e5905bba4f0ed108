// Balls: the two probes, the cell responses (direction bricks, stars, fire and ice), the
// combination bonus, walls and loss, the pool and the speed changes.
#include <climits>
#include <cmath>

#include <allegro.h>

#include "tests/play/play_fixture.h"

namespace {

class BallTest : public PlayTest {
  protected:
    // At 640 x 480 a cell is 32 x 20 pixels; the 8 x 8 ball sits in cell (5, 10) with its right
    // edge reaching into column 6 and its centre in column 5.
    int px() const { return cell_left(5) + 26; }
    int py() const { return cell_top(10) + 6; }
};

TEST_F(BallTest, ProbesLookAheadOnlyInTheDirectionOfTravel) {
    struct Case {
        int x, y; // ball's top-left corner
        int32_t dx, dy;
        int hit; // whether the brick is struck
    } cases[] = {
        // Brick to the right: dx = 0 probes the left-middle cell, so it is missed.
        {px(), py(), 0, 0x8000, 0},
        {px(), py(), 0x8000, 0x8000, 1},
        // Brick below: dy = 0 probes the top-middle cell.
        {cell_left(6) + 4, cell_top(10) - 6, 0x8000, 0, 0},
        {cell_left(6) + 4, cell_top(10) - 6, 0, 0x8000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        clear_brick_grid(play.grid);
        clear_balls();
        put(6, 10, BRICK_NORMAL);
        const int i = ball_at(c.x, c.y, c.dx, c.dy);
        ball_hits_bricks(i);
        EXPECT_EQ(brick_cell(6, 10).type, c.hit ? BRICK_BACK : BRICK_NORMAL);
        if (c.hit) {
            // The probe's axis is reversed.
            EXPECT_TRUE(play.balls[i].dx == -c.dx || play.balls[i].dy == -c.dy);
        }
    }
}

TEST_F(BallTest, DirectionBricksSendTheBallTheirWay) {
    struct Case {
        int type;
        int32_t dx, dy, want_dx, want_dy;
    } cases[] = {
        {BRICK_LEFT, 0x8000, 0x4000, -0x8000, 0x4000},
        {BRICK_RIGHT, 0x8000, 0x4000, 0x8000, 0x4000}, // already going right: passes on
        {BRICK_UP, 0x8000, 0x4000, 0x8000, -0x4000},
        {BRICK_UP, 0x8000, -0x4000, 0x8000, -0x4000},
        {BRICK_DOWN, 0x8000, -0x4000, 0x8000, 0x4000},
        {BRICK_NORMAL, 0x8000, 0x4000, -0x8000, 0x4000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        clear_brick_grid(play.grid);
        clear_balls();
        put(6, 10, c.type);
        const int i = ball_at(px(), py(), c.dx, c.dy);
        ball_hits_bricks(i);
        EXPECT_EQ(play.balls[i].dx, c.want_dx);
        EXPECT_EQ(play.balls[i].dy, c.want_dy);
    }
    // A direction brick reacts to its first hit only and never breaks or scores.
    clear_brick_grid(play.grid);
    put(6, 10, BRICK_LEFT);
    progress.score = 0;
    sound_calls().clear();
    hit_brick(6, 10, 1, -1);
    hit_brick(6, 10, 1, -1);
    EXPECT_EQ(brick_cell(6, 10).type, BRICK_LEFT);
    EXPECT_EQ(progress.score, 0);
    EXPECT_EQ(sounds_of(sound_brick_hit), 1);
    EXPECT_EQ(sound_calls().back().frequency, 700);
}

TEST_F(BallTest, StarsAreLitAndNeverBounce) {
    put(6, 10, BRICK_SILVER_OFF);
    const int i = ball_at(px(), py(), 0x8000, 0x4000);
    ball_hits_bricks(i);
    EXPECT_EQ(play.balls[i].dx, 0x8000);
    EXPECT_EQ(brick_cell(6, 10).type, BRICK_SILVER_ON);
    EXPECT_EQ(play.grid.silver_stars_unlit, 0);
    // The last silver star pays 500 per lit silver star and starts the flash.
    EXPECT_EQ(play.silver_star_flash, 700);
    EXPECT_EQ(progress.score, 500);
}

TEST_F(BallTest, FireballBlastsTheBlockButNotAfterLightingAStar) {
    play.fireball_on = 1;
    for (int c = 5; c <= 7; c++) {
        for (int r = 9; r <= 11; r++) {
            brick_cell(c, r).type = BRICK_NORMAL;
        }
    }
    brick_cell(5, 10).type = BRICK_BACK; // where the ball is
    play.grid.bricks_left = count_bricks(play.grid);
    const int left = play.grid.bricks_left;
    const int i = ball_at(px(), py(), 0x8000, 0);
    ball_hits_bricks(i);
    EXPECT_EQ(play.grid.bricks_left, left - 8);
    EXPECT_EQ(brick_cell(6, 10).type, BRICK_DYING);
    EXPECT_EQ(brick_cell(7, 11).type, BRICK_DYING);
    EXPECT_EQ(brick_cell(8, 10).type, BRICK_BACK);
    ASSERT_GE(sounds_of(sound_explode), 1);
    bool blast_at_127 = false;
    for (const SoundCall &c : sound_calls()) {
        blast_at_127 |= c.number == sound_explode && c.volume == 127;
    }
    EXPECT_TRUE(blast_at_127);
    EXPECT_GT(particles_alive(), 0);

    // A star lit by the horizontal probe: the vertical probe's brick is spared this tick.
    clear_brick_grid(play.grid);
    clear_balls();
    put(6, 10, BRICK_GOLD_OFF);
    put(6, 11, BRICK_NORMAL);
    // Both probes look at column 6: the horizontal one in row 10, the vertical one in row 11.
    const int j = ball_at(cell_left(6) - 2, cell_top(11) - 6, 0x8000, 0x8000);
    ball_hits_bricks(j);
    EXPECT_EQ(brick_cell(6, 10).type, BRICK_GOLD_ON);
    EXPECT_EQ(brick_cell(6, 11).type, BRICK_NORMAL);
}

TEST_F(BallTest, IceballPassesThroughIndestructibleAndLock) {
    play.iceball_on = 1;
    for (int type : {int(BRICK_INDEST), int(BRICK_LOCK)}) {
        SCOPED_TRACE(type);
        clear_brick_grid(play.grid);
        clear_balls();
        put(6, 10, type);
        const int indest = play.grid.indestructible_count;
        const int i = ball_at(px(), py(), 0x8000, 0x4000);
        ball_hits_bricks(i);
        EXPECT_EQ(play.balls[i].dx, 0x8000);
        EXPECT_EQ(play.balls[i].dy, 0x4000);
        EXPECT_EQ(brick_cell(6, 10).type, BRICK_DYING);
        EXPECT_EQ(play.grid.indestructible_count, indest - (type == BRICK_INDEST ? 1 : 0));
    }
}

TEST_F(BallTest, CombinationBonus) {
    struct Case {
        int hits;
        int option;
        int points;
        int shown_hits;
    } cases[] = {
        {30, CHOICE_ON, 5000, 25}, // limited to 25 hits
        {5, CHOICE_ON, 1000, 5},
        {4, CHOICE_ON, 0, 4},
        {30, CHOICE_OFF, 0, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hits);
        clear_balls();
        progress.score = 0;
        play.combo_timer = 0;
        sound_calls().clear();
        set_option_value(OPT_COMBINATION_HITS, c.option);
        const int i = ball_at(300, 200, 0x100, 0x100);
        play.balls[i].combo_hits = c.hits;
        play.balls[i].ticks_since_brick = 74;
        update_balls();
        EXPECT_EQ(progress.score, 0); // 75 ticks are still within the combination
        update_balls();
        EXPECT_EQ(progress.score, c.points);
        EXPECT_EQ(play.combo_timer, c.points ? 500 : 0);
        EXPECT_EQ(sounds_of(sound_applause), c.points ? 1 : 0);
        EXPECT_EQ(play.balls[i].combo_hits, 0);
        EXPECT_EQ(play.balls[i].ticks_since_brick, 0);
    }
}

TEST_F(BallTest, HitsCountTowardTheCombinationExceptForFireAndIce) {
    put(6, 10, BRICK_HARD);
    const int i = ball_at(px(), py(), 0x8000, 0);
    play.balls[i].ticks_since_brick = 40;
    hit_brick(6, 10, 1, i);
    EXPECT_EQ(play.balls[i].combo_hits, 1);
    EXPECT_EQ(play.balls[i].ticks_since_brick, 0);
    play.iceball_on = 1;
    put(7, 10, BRICK_NORMAL);
    hit_brick(7, 10, 1, i);
    EXPECT_EQ(play.balls[i].combo_hits, 1);
}

// At 640 the playfield's inner edges are x 16 on the left, y 16 at the top and x 623 on the
// right; the ball is 8 pixels wide. Each wall is tried on both sides of where it turns a ball.
TEST_F(BallTest, WallsBounceExactlyAtTheirEdgesWithTheirSounds) {
    struct Case {
        const char *what;
        int32_t x, y, dx, dy; // 16.16
        int32_t want_dx, want_dy;
        int bar_hits, top_hits;
    } cases[] = {
        {"left: reaches x 16", 18 << 16, 200 << 16, -0x20000, 0, -0x20000, 0, 0, 0},
        {"left: would reach x 15", 17 << 16, 200 << 16, -0x20000, 0, 0x20000, 0, 1, 0},
        {"top: would reach y 17", 300 << 16, 19 << 16, 0, -0x20000, 0, -0x20000, 0, 0},
        {"top: would reach y 16", 300 << 16, 18 << 16, 0, -0x20000, 0, 0x20000, 0, 1},
        {"top: y 16.5 is pixel 16", 300 << 16, 17 << 16, 0, -0x8000, 0, 0x8000, 0, 1},
        {"right: right edge reaches 623", 613 << 16, 200 << 16, 0x20000, 0, 0x20000, 0, 0, 0},
        {"right: right edge would reach 624", 614 << 16, 200 << 16, 0x20000, 0, -0x20000, 0, 1, 0},
    };
    ASSERT_EQ(playfield_left, 16);
    ASSERT_EQ(playfield_top, 16);
    ASSERT_EQ(playfield_right, 623);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_balls();
        sound_calls().clear();
        const int i = spawn_ball(c.x, c.y, c.dx, c.dy);
        update_balls();
        EXPECT_EQ(play.balls[i].dx, c.want_dx);
        EXPECT_EQ(play.balls[i].dy, c.want_dy);
        EXPECT_EQ(sounds_of(sound_bar_hit), c.bar_hits);
        EXPECT_EQ(sounds_of(sound_tophit), c.top_hits);
    }
}

TEST_F(BallTest, LosingOneOfSeveralBallsIsSilent) {
    ball_at(300, 478, 0, 0x40000);
    ball_at(300, 200, 0, 0x100);
    update_balls();
    EXPECT_EQ(play.balls_in_play, 1);
    EXPECT_EQ(play.balls[0].active, 0);
    EXPECT_EQ(play.bat.lost_fade, -1);
    EXPECT_EQ(sounds_of(sound_bat_fall), 0);
    play.balls[1].y = 478 << 16;
    play.balls[1].dy = 0x40000;
    update_balls();
    EXPECT_EQ(play.balls_in_play, 0);
    EXPECT_EQ(play.bat.lost_fade, 0);
    EXPECT_EQ(sounds_of(sound_bat_fall), 1);
}

TEST_F(BallTest, PoolOfSixteenAndDoubling) {
    for (int i = 0; i < MAX_BALLS; i++) {
        EXPECT_EQ(ball_at(100 + i * 10, 200, 0x100, 0x100), i);
    }
    EXPECT_EQ(ball_at(100, 100, 0, 0), -1);
    // A 4BALL brick with 16 in play adds none.
    put(10, 3, BRICK_4BALL);
    hit_brick(10, 3, 1, -1);
    EXPECT_EQ(play.balls_in_play, 16);

    clear_balls();
    ball_at(100, 200, 0x1000, 0x2000);
    ball_at(200, 200, -0x3000, -0x2000);
    ball_at(300, 200, 0x500, 0x700);
    double_balls();
    EXPECT_EQ(play.balls_in_play, 6);
    EXPECT_EQ(play.balls[3].dx, -0x1000);
    EXPECT_EQ(play.balls[3].dy, -0x2000);
    EXPECT_EQ(play.balls[4].dx, 0x3000);
    EXPECT_EQ(play.balls[4].dy, -0x2000);
    EXPECT_EQ(play.balls[5].x, play.balls[2].x);
    for (const Ball &b : play.balls) {
        EXPECT_NE(b.active, 2);
    }
}

TEST_F(BallTest, FourBallBrickInTheCornerSpawnsAllFour) {
    put(18, 23, BRICK_4BALL);
    hit_brick(18, 23, 1, -1);
    EXPECT_EQ(play.balls_in_play, 4);
    EXPECT_EQ(play.balls[0].dx, -80 * 640);
    EXPECT_EQ(play.balls[3].dy, 80 * 640);
    EXPECT_EQ(brick_cell(18, 23).type, BRICK_BACK);
    EXPECT_EQ(progress.score, 100);
}

TEST_F(BallTest, SpeedChanges) {
    const double floor_speed = 640.0 * 0x25FFE / 1280;
    const int i = ball_at(300, 200, 0x3000, 0x4000); // speed 0x5000
    slow_down_ball(i);
    // Slowing raises a slow ball to the floor, above FRIENDLY's maximum.
    EXPECT_NEAR(std::hypot(double(play.balls[i].dx), double(play.balls[i].dy)), floor_speed, 2.0);
    for (int k = 0; k < 10; k++) {
        speed_up_ball(i);
    }
    EXPECT_NEAR(std::hypot(double(play.balls[i].dx), double(play.balls[i].dy)), 0x37FFF * 640 / 1280, 2.0);
    const int32_t dx = play.balls[i].dx;
    slow_down_ball(-1); // a blast: no ball, no change
    EXPECT_EQ(play.balls[i].dx, dx);
    play.balls[i].dx = play.balls[i].dy = 0;
    speed_up_ball(i);
    EXPECT_EQ(play.balls[i].dx, 0);
}

TEST_F(BallTest, ServeSpeedByDifficulty) {
    const int k[3] = {0x30, 0x50, 0x70};
    for (int d = 0; d < 3; d++) {
        clear_balls();
        set_option_value(OPT_DIFFICULTY, d);
        const int i = serve_ball();
        EXPECT_EQ(play.balls[i].dx, k[d] * 640);
        EXPECT_EQ(play.balls[i].dy, -k[d] * 640);
        EXPECT_EQ(play.balls[i].x >> 16, play.bat.x + 32);
        EXPECT_EQ(play.balls[i].y >> 16, (play.bat.y >> 16) - 8 + 1);
    }
    // FRIENDLY's serve is about 0.66 pixels per tick in each axis, under its maximum of 1.
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_FRIENDLY);
    EXPECT_LT(0x30 * 640, max_speed_for_difficulty());
}

// Reflections at 640: x' = 2 * 16 - px - 8 + 2 on the left while px < 32, x' = 2 * 623 - px - 8 - 2
// on the right while px > 599. A reflection that starts one pixel left of the screen still shows.
TEST_F(BallTest, ReflectionsInTheSideWalls) {
    struct Case {
        int px;
        int reflection_x; // where the reflection's left edge lies; INT32_MIN for none
    } cases[] = {
        {20, 6},         {26, 0},          {27, -1},   {30, -4},   {31, -5},
        {32, INT32_MIN}, {599, INT32_MIN}, {600, 636}, {615, 621},
    };
    BITMAP *image = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    BITMAP *pic = create_bitmap_ex(32, 8, 8);
    clear_to_color(pic, 0xFFFFFF);
    screen_image = image;
    ball_gfx[0] = pic;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.px);
        clear_to_color(image, 0);
        clear_balls();
        ball_at(c.px, 200, 0, 0);
        draw_ball_reflections();
        // Only the reflection is drawn: its first lit column is where it starts on the screen.
        int first = INT32_MIN;
        for (int x = 0; x < screen_w; x++) {
            if (getpixel(image, x, 203) != 0) {
                first = x;
                break;
            }
        }
        EXPECT_EQ(first, c.reflection_x < 0 && c.reflection_x != INT32_MIN ? 0 : c.reflection_x);
        if (c.reflection_x != INT32_MIN && c.reflection_x < 0) {
            // Clipped on the left: it ends 8 + x' pixels in.
            EXPECT_NE(getpixel(image, 8 + c.reflection_x - 1, 203), 0);
            EXPECT_EQ(getpixel(image, 8 + c.reflection_x, 203), 0);
        }
    }
    screen_image = nullptr;
    ball_gfx[0] = nullptr;
    destroy_bitmap(pic);
    destroy_bitmap(image);
}

} // namespace
