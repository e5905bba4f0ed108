// Bullets: indirect hits, stars and dying cells, the walls, rain drops on special bricks, and
// the laser cooldown.
#include <allegro.h>

#include "tests/play/play_fixture.h"

namespace {

class BulletTest : public PlayTest {
  protected:
    // A rain drop falling onto the top of cell (c, r), one tick away.
    static void drop_onto(int c, int r) {
        const int x = cell_left(c) + 10;
        const int y = cell_top(r) - bullet_pic_h[BULLET_RAIN] - 1;
        spawn_bullet(x << 16, y << 16, 0, 0x20000, BULLET_RAIN);
    }
};

TEST_F(BulletTest, PassesThroughStarsAndStopsAtTheFirstBrick) {
    put(6, 10, BRICK_SILVER_OFF);
    put(6, 8, BRICK_NORMAL);
    spawn_bullet((cell_left(6) + 10) << 16, (cell_top(11) + 2) << 16, 0, -0x20000, 0);
    int ticks = 0;
    while (bullets_in_flight() && ticks < 200) {
        update_bullets();
        ticks++;
    }
    EXPECT_EQ(brick_cell(6, 10).type, BRICK_SILVER_OFF);
    EXPECT_EQ(brick_cell(6, 8).type, BRICK_BACK);
    EXPECT_EQ(progress.score, 100);
    EXPECT_EQ(sounds_of(sound_explode), 1);
    EXPECT_GT(particles_alive(), 0);
}

TEST_F(BulletTest, BulletsAreNotDirectEvenWithTheFireball) {
    play.fireball_on = 1;
    put(6, 10, BRICK_HARD);
    drop_onto(6, 10);
    update_bullets();
    EXPECT_EQ(brick_cell(6, 10).type, BRICK_NORMAL);
    EXPECT_EQ(bullets_in_flight(), 0);
    EXPECT_EQ(sounds_of(sound_explode), 0); // rain drops land quietly
}

TEST_F(BulletTest, RainDropsOnSpecialBricks) {
    struct {
        int type, after, points, balls, drops;
    } cases[] = {
        {BRICK_XFIRE, BRICK_XFIRE, 100, 0, 0},  // scores but does not fire
        {BRICK_EXPL, BRICK_EXPLODING, 0, 0, 0}, // sets it off
        {BRICK_RAIN, BRICK_BACK, 100, 0, 20},   // the spent drop is gone, a shower of 20 falls
        {BRICK_4BALL, BRICK_BACK, 100, 4, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        clear_brick_grid(play.grid);
        clear_bullets();
        clear_balls();
        progress.score = 0;
        put(6, 10, c.type);
        drop_onto(6, 10);
        update_bullets();
        EXPECT_EQ(brick_cell(6, 10).type, c.after);
        EXPECT_EQ(progress.score, c.points);
        EXPECT_EQ(play.balls_in_play, c.balls);
        EXPECT_EQ(bullets_in_flight(), c.drops);
    }
}

TEST_F(BulletTest, LaserAgainstTheRightWallFliesStraightUp) {
    play.bat.x = playfield_right - 64 + 1;
    play.lasers_on = 1;
    script().keys[KEY_SPACE] = 1;
    update_bat_input(0);
    ASSERT_EQ(bullets_in_flight(), 2);
    const int32_t x = play.bullets[1].x;
    for (int i = 0; i < 50; i++) {
        update_bullets();
    }
    EXPECT_EQ(play.bullets[1].active, 1);
    EXPECT_EQ(play.bullets[1].x, x);
    EXPECT_LE((play.bullets[1].x >> 16) + bullet_pic_w[0] - 2, playfield_right);
    // Off the top, it is gone.
    for (int i = 0; i < 200; i++) {
        update_bullets();
    }
    EXPECT_EQ(bullets_in_flight(), 0);
}

TEST_F(BulletTest, SideShotNextToAWallVanishesOnItsFirstUpdate) {
    put(0, 12, BRICK_XFIRE);
    hit_brick(0, 12, 1, -1);
    ASSERT_EQ(bullets_in_flight(), 2);
    update_bullets();
    EXPECT_EQ(play.bullets[0].active, 0); // the left shot started inside the wall
    EXPECT_EQ(play.bullets[1].active, 1);
}

TEST_F(BulletTest, EverySpawnDelaysTheNextLaser) {
    spawn_bullet(100 << 16, 100 << 16, 0, 0x100, BULLET_RAIN);
    EXPECT_EQ(play.fire_cooldown, 50);
    for (int i = 0; i < 20; i++) {
        update_bullets();
    }
    EXPECT_EQ(play.fire_cooldown, 30);
    for (int i = 0; i < MAX_BULLETS; i++) {
        spawn_bullet(100 << 16, 300 << 16, 0, 0, BULLET_RAIN);
    }
    EXPECT_EQ(bullets_in_flight(), MAX_BULLETS);
    play.fire_cooldown = 7;
    spawn_bullet(100 << 16, 300 << 16, 0, 0, BULLET_RAIN); // no room: nothing changes
    EXPECT_EQ(play.fire_cooldown, 7);
}

} // namespace

namespace {

// The rules only free the slots; the frame's erase takes off every picture drawn, in use or not.
TEST_F(BulletTest, ClearedBulletsComeOffTheScreenImageAtTheNextErase) {
    BITMAP *image = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    BITMAP *pic = create_bitmap_ex(32, 4, 10);
    clear_to_color(image, 0x123456);
    clear_to_color(pic, 0xFFFFFF);
    screen_image = image;
    bullet_gfx[0] = pic;
    for (Bullet &b : play.bullets) {
        save_under_of(b) = create_bitmap_ex(32, BULLET_SAVE_SIZE, BULLET_SAVE_SIZE);
    }
    spawn_bullet(200 << 16, 300 << 16, 0, -0x10000, 0);
    save_under_bullets();
    draw_bullets();
    EXPECT_EQ(uint32_t(getpixel(image, 201, 305)), 0xFFFFFFu);
    clear_bullets();
    EXPECT_EQ(uint32_t(getpixel(image, 201, 305)), 0xFFFFFFu);
    erase_bullets();
    EXPECT_EQ(uint32_t(getpixel(image, 201, 305)), 0x123456u);
    // Taken off once: a picture drawn since in its place stays.
    putpixel(image, 201, 305, 0x654321);
    erase_bullets();
    EXPECT_EQ(uint32_t(getpixel(image, 201, 305)), 0x654321u);
    for (Bullet &b : play.bullets) {
        destroy_bitmap(save_under_of(b));
        save_under_of(b) = nullptr;
    }
    screen_image = nullptr;
    bullet_gfx[0] = nullptr;
    destroy_bitmap(pic);
    destroy_bitmap(image);
}

} // namespace
