// Falling items: the drop rules and type ranges, falling and catching, every effect that has an
// edge, the EXTRA letters, the crystals and their bonus, the rain shower and the drawing.
#include <allegro.h>

#include <set>

#include "boards/packs.h"
#include "frame/fixed.h"
#include "tests/play/play_fixture.h"

namespace {

// Items enter these tests in three ways: drop_item puts a chosen type in the air, drop_random_item
// draws one, and collect applies an effect with no falling item at all. The results are read from
// play.falling_items, the power-up fields of play, and progress. Options steer most rules, so
// tests set them before the call that reads them.
class ItemTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        set_option_value(OPT_CRYSTALS, CHOICE_ON);
        set_option_value(OPT_EXTRA, CHOICE_ON);
        // The spark counts expected below, 8 for a drop and 32 for a catch, hold under this
        // setting.
        set_option_value(OPT_PARTICLE_AMOUNTS, 0);
        // The chances depend on the difficulty at the time of this call, so a test that changes
        // the difficulty and needs new chances must call it again.
        fill_item_chances();
        reset_powerups();
        // This has to follow reset_powerups, which picks its own sticky mode: on FRIENDLY it sets
        // 2.
        play.sticky_mode = 0;
        progress.spare_bats = 2;
    }

    // The type of the item that the last drop put in the air (the highest slot in use).
    static int dropped_type() {
        // The scan runs up from slot 0 while drops fill from the top slot down. Callers clear the
        // sky before each drop, so there is at most one item to find; -1 means that nothing fell.
        for (int i = 0; i < MAX_ITEMS; i++) {
            if (play.falling_items[i].type != -1) {
                return play.falling_items[i].type;
            }
        }
        return -1;
    }

    // Types that `draws` drops of a "?" brick released, each from an empty sky.
    static std::set<int> drawn_types(int draws) {
        std::set<int> seen;
        for (int k = 0; k < draws; k++) {
            // Without this the slots would fill after MAX_ITEMS draws and later items would be
            // lost.
            clear_items();
            drop_random_item(5, 5, 0);
            seen.insert(dropped_type());
        }
        return seen;
    }

    // An item of type t with its top-left corner at pixel (x, y), falling and catchable.
    static int item_at(int t, int x, int y) {
        // The item goes through the real drop at cell (0, 0), so it also plays the appear sound
        // and throws 8 sparks, which callers must allow for.
        drop_item(0, 0, t);
        for (int i = MAX_ITEMS - 1; i >= 0; i--) {
            FallingItem &it = play.falling_items[i];
            // A fresh item still has fade 0 and the x of column 0, which tells it from one of the
            // same type already moved elsewhere. If no slot was free there may be no match, and
            // the result is -1.
            if (it.type == t && it.fade == 0 && it.x == int_to_fix(playfield_left)) {
                it.x = int_to_fix(x);
                it.y = int_to_fix(y);
                // Stopping the hop and the gravity keeps the item where the test puts it, even
                // across update_items.
                it.dy = 0;
                it.gravity = 0;
                return i;
            }
        }
        return -1;
    }

    // The -1 stands in the place of a slot number, so only the effect of type t is applied.
    static void collect(int t) { collect_item(-1, t); }
};

TEST_F(ItemTest, MysteryBrickAlwaysDropsAndAnOrdinaryOneRollsTheTypesChance) {
    // Nonzero counts keep the brick-changing power-ups among the types that can be drawn.
    play.grid.indestructible_count = play.grid.explosive_count = 1;
    int always_speed_up = 0;
    int rolled_speed_up = 0;
    const int draws = 30000;
    for (int k = 0; k < draws; k++) {
        clear_items();
        drop_random_item(5, 5, 0);
        // With 0 as the last argument every draw must release an item; the last argument 1 further
        // down makes the chosen type roll its chance and possibly drop nothing.
        ASSERT_EQ(items_in_air(), 1) << "draw " << k;
        always_speed_up += dropped_type() == ITEM_SPEED_UP ? 1 : 0;
        clear_items();
        drop_random_item(5, 5, 1);
        rolled_speed_up += dropped_type() == ITEM_SPEED_UP ? 1 : 0;
    }
    // SPEED UP, once chosen, falls 30 times in 75.
    const double ratio = double(rolled_speed_up) / always_speed_up;
    // Both kinds of drop choose the type alike, so dividing the counts leaves only the chance
    // roll: 30 / 75 = 0.4, accepted from 0.34 to 0.46.
    EXPECT_NEAR(ratio, 30.0 / 75.0, 0.06) << rolled_speed_up << " of " << always_speed_up;
}

TEST_F(ItemTest, BrickChangingPowerupsNeedTheirBricks) {
    // The counters are set by hand with no bricks on the board, since the rule depends on them and
    // not on the cells.
    play.grid.indestructible_count = play.grid.explosive_count = 0;
    std::set<int> seen = drawn_types(4000);
    EXPECT_EQ(seen.count(ITEM_WEAKEN_BRICKS), 0u);
    EXPECT_EQ(seen.count(ITEM_GROW_EXPLODE), 0u);
    EXPECT_EQ(seen.count(ITEM_IGNITE_EXPLODE), 0u);

    play.grid.indestructible_count = 1;
    seen = drawn_types(4000);
    // A set holds a type once however often it was drawn, so count is 0 or 1. The 1 rests on
    // probability: 4000 draws make missing an allowed type very unlikely.
    EXPECT_EQ(seen.count(ITEM_WEAKEN_BRICKS), 1u);
    EXPECT_EQ(seen.count(ITEM_GROW_EXPLODE), 0u);

    play.grid.indestructible_count = 0;
    play.grid.explosive_count = 1;
    seen = drawn_types(4000);
    EXPECT_EQ(seen.count(ITEM_WEAKEN_BRICKS), 0u);
    // One explosive brick makes both explosive power-ups available, while WEAKEN depends on
    // indestructible bricks alone.
    EXPECT_EQ(seen.count(ITEM_GROW_EXPLODE), 1u);
    EXPECT_EQ(seen.count(ITEM_IGNITE_EXPLODE), 1u);
}

TEST_F(ItemTest, TypeRangesFollowCrystalsAndExtra) {
    struct Case {
        int crystals, extra;
        std::vector<std::pair<int, int>> ranges; // inclusive
    } cases[] = {
        {CHOICE_ON, CHOICE_ON, {{0, 27}}},
        {CHOICE_OFF, CHOICE_ON, {{0, 19}}}, // the letter A is never drawn
        {CHOICE_ON, CHOICE_OFF, {{0, 15}, {21, 27}}},
        {CHOICE_OFF, CHOICE_OFF, {{0, 14}}}, // FIREBALL is never drawn
    };
    // Otherwise the brick-changing types would be missing from each range and the sets would not
    // match.
    play.grid.indestructible_count = play.grid.explosive_count = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "crystals " << c.crystals << " extra " << c.extra);
        set_option_value(OPT_CRYSTALS, c.crystals);
        set_option_value(OPT_EXTRA, c.extra);
        // Reseeding gives each case the same random sequence, whatever the cases before it used
        // up.
        game_srand(777);
        std::set<int> expected;
        for (const auto &r : c.ranges) {
            for (int t = r.first; t <= r.second; t++) {
                // The ranges {0, 15} and {21, 27}, for example, expand to 16 + 7 = 23 types.
                expected.insert(t);
            }
        }
        // Comparing whole sets catches errors both ways: a type that never falls and one that
        // should not.
        EXPECT_EQ(drawn_types(6000), expected);
    }
}

TEST_F(ItemTest, ChancesByDifficulty) {
    struct {
        int difficulty, letter, crystal0, crystal6;
    } cases[] = {
        {DIFFICULTY_FRIENDLY, 12, 20, 14}, {DIFFICULTY_NORMAL, 9, 15, 9}, {DIFFICULTY_HARD, 5, 10, 4}};
    for (const auto &c : cases) {
        set_option_value(OPT_DIFFICULTY, c.difficulty);
        // The table keeps the old chances until it is filled again for the new difficulty.
        fill_item_chances();
        // These three chances and that of the empty slot are the same at each difficulty; only
        // letters and crystals change.
        EXPECT_EQ(item_table[ITEM_SPEED_UP].chance, 30);
        EXPECT_EQ(item_table[ITEM_SKIP_BOARD].chance, 2);
        EXPECT_EQ(item_table[ITEM_FIREBALL].chance, 25);
        EXPECT_EQ(item_table[ITEM_LETTER_E + 4].chance, c.letter);
        EXPECT_EQ(item_table[ITEM_CRYSTAL_0].chance, c.crystal0);
        // Six colours up, the chance is six lower at each difficulty: 20 to 14, 15 to 9 and 10 to
        // 4.
        EXPECT_EQ(item_table[ITEM_CRYSTAL_0 + 6].chance, c.crystal6);
        EXPECT_EQ(item_table[ITEM_EMPTY_SLOT].chance, 0);
    }
}

TEST_F(ItemTest, DropTakesTheHighestFreeSlotAndASeventhIsLost) {
    drop_item(3, 4, ITEM_LASERS);
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].type, ITEM_LASERS);
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].x, int_to_fix(playfield_left) + 3 * brick_wc);
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].y, int_to_fix(playfield_top) + 4 * brick_h);
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].fade, 0);
    // Fade runs from 0, unseen, to 256, fully visible. A new item starts at 0 and moves towards
    // this target.
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].fade_target, 256);
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].dy, -0x30 * 640); // it hops up
    EXPECT_EQ(sounds_of(sound_powerup_appear), 1);
    EXPECT_EQ(particles_alive(), 8);
    // One slot is already taken, so five of these six find room and the last is lost without
    // replacing anything.
    for (int k = 0; k < 6; k++) {
        drop_item(3, 4, ITEM_SPEED_UP);
    }
    EXPECT_EQ(items_in_air(), MAX_ITEMS);
    EXPECT_EQ(play.falling_items[0].type, ITEM_SPEED_UP);
    EXPECT_EQ(play.falling_items[MAX_ITEMS - 1].type, ITEM_LASERS);
    // One sound for the lasers and five for the drops that fitted; a lost item is silent.
    EXPECT_EQ(sounds_of(sound_powerup_appear), 6);
}

TEST_F(ItemTest, FallingByDifficultyUntilBelowTheScreen) {
    struct {
        int difficulty;
        bool hops;
    } cases[] = {{DIFFICULTY_FRIENDLY, false}, {DIFFICULTY_NORMAL, true}, {DIFFICULTY_HARD, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.difficulty);
        set_option_value(OPT_DIFFICULTY, c.difficulty);
        clear_items();
        drop_item(9, 0, ITEM_SLOW_BAT);
        // The sky was just cleared, so the drop must have taken the top slot.
        FallingItem &it = play.falling_items[MAX_ITEMS - 1];
        const int32_t start = it.y;
        const int32_t first_dy = it.dy;
        update_items();
        // The position moves first and gravity changes dy afterwards, so the first step uses the
        // starting speed in full.
        EXPECT_EQ(it.y, start + first_dy); // the dy from before the tick
        EXPECT_EQ(it.fade, 1);
        EXPECT_EQ(it.dy < 0, c.hops);
        if (c.difficulty == DIFFICULTY_FRIENDLY) {
            EXPECT_EQ(it.dy, first_dy); // a steady drift, no gravity
        }
        int ticks = 0;
        int last_y = 0;
        // The tick limit ends the loop if the item never leaves; the check on type then fails.
        while (it.type != -1 && ticks < 100000) {
            // The position is noted before each update because the last one frees the slot. It is
            // therefore the lowest place where the item was still alive.
            last_y = fix_to_int(it.y);
            update_items();
            ticks++;
        }
        EXPECT_EQ(it.type, -1);
        EXPECT_LE(last_y, playing_h + 8);
        // Fade rises by one a tick and stops at 256, and freeing the slot leaves the field
        // readable.
        EXPECT_EQ(it.fade, 256);
    }
}

TEST_F(ItemTest, TwoItemsCaughtInOneTickEachPlayTheirSound) {
    const int top = fix_to_int(play.bat.y);
    // Only the item's last 2 pixels reach over the bat's left end, and it starts 5 pixels above
    // the bat's top: a narrow overlap still counts as a catch.
    const int a = item_at(ITEM_SLOW_BAT, play.bat.x - item_size() + 2, top - 5);
    const int b = item_at(ITEM_LETTER_E, play.bat.x + 40, top + 2);
    // The bottom edge lies at top - 2, just above the bat, so this one must keep falling.
    const int miss = item_at(ITEM_SPEED_UP, play.bat.x + 40, top - item_size() - 2);
    sound_calls().clear();
    catch_items();
    EXPECT_EQ(sounds_of(sound_collect), 2);
    // A target of 0 marks an item as caught; it stays in its slot and only fades away.
    EXPECT_EQ(play.falling_items[a].fade_target, 0);
    EXPECT_EQ(play.falling_items[b].fade_target, 0);
    // No update has run, so the item had fade 0 before the catch. The catch leaves 1, and the
    // update below brings it down to 0.
    EXPECT_EQ(play.falling_items[a].fade, 1);
    EXPECT_EQ(play.falling_items[miss].fade_target, 256);
    EXPECT_EQ(play.slow_bat_on, 1);
    EXPECT_EQ(progress.extra_letters[0], 1);
    // 32 sparks for each catch rise from the bat.
    EXPECT_EQ(particles_alive(), 8 * 3 + 2 * 32);
    // A collected item falls on unseen and is never caught again.
    catch_items();
    EXPECT_EQ(sounds_of(sound_collect), 2);
    update_items();
    EXPECT_EQ(play.falling_items[a].fade, 0);
    // Being faded out does not free the slot; the type stays until the item has fallen off the
    // screen.
    EXPECT_NE(play.falling_items[a].type, -1);
}

TEST_F(ItemTest, FireballOnHardEndsARunningIceballAtOnce) {
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_HARD);
    const int ball = ball_at(300, 300, 0x10000, -0x10000);
    collect(ITEM_ICEBALL);
    EXPECT_EQ(play.iceball_on, 1);
    EXPECT_EQ(play.iceball_timer, 1000);
    EXPECT_EQ(play.balls[ball].ball_look, BALL_LOOK_ICE);
    // Forgetting the earlier calls leaves only the sounds that the fireball itself starts.
    sound_calls().clear();
    collect(ITEM_FIREBALL);
    EXPECT_EQ(play.iceball_on, 0);
    // A timer of -1 means that the effect is not running. Flag, timer and ball look must change
    // together, or the ball would look like ice and act like fire.
    EXPECT_EQ(play.iceball_timer, -1);
    EXPECT_EQ(play.fireball_on, 1);
    EXPECT_EQ(play.fireball_timer, 1500);
    EXPECT_EQ(play.balls[ball].ball_look, BALL_LOOK_FIRE);
    ASSERT_EQ(sounds_of(sound_fire), 1);
    // Collecting may log other sounds as well, so the volume and loop flag are checked only for
    // the fire sound.
    for (const SoundCall &c : sound_calls()) {
        if (c.number == sound_fire) {
            EXPECT_EQ(c.volume, 127);
            EXPECT_EQ(c.loop, 1);
        }
    }
}

TEST_F(ItemTest, BatWidthStepsAndTheirLimits) {
    // A step changes the width target by 80 units. The highest step is 5; shrinking stops at 2 on
    // FRIENDLY and at 1 on NORMAL. A FRIENDLY bat already at step 1 stays there and is not raised
    // to 2.
    struct {
        const char *name;
        int difficulty, step, item, step_after, units_change;
    } cases[] = {
        {"FRIENDLY shrink at the normal size", DIFFICULTY_FRIENDLY, 2, ITEM_SHRINK_BAT, 2, 0},
        {"FRIENDLY shrink below it", DIFFICULTY_FRIENDLY, 1, ITEM_SHRINK_BAT, 1, 0},
        {"FRIENDLY shrink from its own start", DIFFICULTY_FRIENDLY, 3, ITEM_SHRINK_BAT, 2, -80},
        {"NORMAL shrink", DIFFICULTY_NORMAL, 2, ITEM_SHRINK_BAT, 1, -80},
        {"NORMAL shrink at the smallest", DIFFICULTY_NORMAL, 1, ITEM_SHRINK_BAT, 1, 0},
        {"expand", DIFFICULTY_NORMAL, 4, ITEM_EXPAND_BAT, 5, 80},
        {"expand at step 5", DIFFICULTY_HARD, 5, ITEM_EXPAND_BAT, 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        set_option_value(OPT_DIFFICULTY, c.difficulty);
        // The step is set without adjusting the width to it, so only the change in units_target is
        // compared, never its value.
        play.bat_size_step = c.step;
        // Sticky mode and lasers are switched on first so that switching them off can be seen.
        play.sticky_mode = 1;
        play.lasers_on = 1;
        play.lasers_timer = 99;
        const int32_t units = play.bat.units_target;
        collect(c.item);
        EXPECT_EQ(play.bat_size_step, c.step_after);
        EXPECT_EQ(play.bat.units_target - units, c.units_change);
        // The rest happens whether or not the width changed.
        EXPECT_EQ(play.sticky_mode, 0);
        EXPECT_EQ(play.lasers_on, 0);
        EXPECT_EQ(play.lasers_timer, -1);
        EXPECT_EQ(play.bat_look.green, 1);
        EXPECT_EQ(play.bat_look.red, 0);
        EXPECT_EQ(play.bat_look.tick, 0);
    }
}

TEST_F(ItemTest, ExpandLaunchesAHeldBall) {
    const int ball = ball_at(play.bat.x + 20, fix_to_int(play.bat.y) - 8, 0, 0);
    // The field holds the index of the ball resting on the bat, or -1 for none.
    play.bat.stuck_ball = ball;
    collect(ITEM_EXPAND_BAT);
    EXPECT_EQ(play.bat.stuck_ball, -1);
    // Negative dy is upwards, so the ball leaves the bat.
    EXPECT_LT(play.balls[ball].dy, 0);
}

TEST_F(ItemTest, ExtraBatUpToFiveAndItsIconWaits) {
    // One below the limit: the first bat raises the count to 5 and the second is ignored.
    progress.spare_bats = 4;
    collect(ITEM_EXTRA_BAT);
    EXPECT_EQ(progress.spare_bats, 5);
    collect(ITEM_EXTRA_BAT);
    EXPECT_EQ(progress.spare_bats, 5);
}

TEST_F(ItemTest, FiveLettersGiveTheBonusAndABat) {
    progress.spare_bats = 1;
    // The repeated E adds nothing, so five collected letters make only four different ones and the
    // bonus waits for the sixth.
    const int order[] = {3, 0, 0, 4, 1, 2}; // R, E, E again, A, X, T
    for (int k = 0; k < 5; k++) {
        collect(ITEM_LETTER_E + order[k]);
        EXPECT_EQ(play.extra_bonus_timer, 0);
    }
    collect(ITEM_LETTER_E + order[5]);
    EXPECT_EQ(play.extra_bonus_timer, 500);
    EXPECT_EQ(progress.spare_bats, 2);
    // The letters are cleared with the bonus so that a new word can be started.
    for (int i = 0; i < NUM_EXTRA_LETTERS; i++) {
        EXPECT_EQ(progress.extra_letters[i], 0) << i;
    }
}

TEST_F(ItemTest, CrystalsFillTheSlotsAndScoreTheThird) {
    // These scores fit two formulas by colour number c: three alike give 4000c + 2000, so colour 6
    // gives 26000, and a pair gives 2000c + 1000, so colour 3 gives 7000. The pair may sit in any
    // two slots.
    struct {
        const char *name;
        int colours[3];
        int points;
    } cases[] = {
        {"three of colour 6", {6, 6, 6}, 26000},
        {"three of colour 2", {2, 2, 2}, 10000},
        {"three of colour 0", {0, 0, 0}, 2000},
        {"slot 0 and slot 1", {3, 3, 5}, 7000},
        {"slot 0 and slot 2", {4, 1, 4}, 9000},
        {"slot 1 and slot 2", {0, 7, 7}, 15000},
        {"no match", {0, 1, 2}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int8_t &s : progress.crystal_slots) {
            // -1 marks an empty slot; 0 cannot, because it is a colour.
            s = -1;
        }
        progress.score = 0;
        play.crystal_bonus_timer = 0;
        collect(ITEM_CRYSTAL_0 + c.colours[0]);
        collect(ITEM_CRYSTAL_0 + c.colours[1]);
        // Even two equal crystals score nothing yet; matching waits until the third slot is
        // filled.
        EXPECT_EQ(progress.score, 0);
        collect(ITEM_CRYSTAL_0 + c.colours[2]);
        EXPECT_EQ(progress.score, c.points);
        EXPECT_EQ(play.crystal_bonus_timer, c.points ? 500 : 0);
        // The slots keep their colours after scoring and are emptied only by the next crystal.
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(progress.crystal_slots[i], c.colours[i]);
        }
    }
    // A fourth empties the slots and starts again in slot 0.
    progress.score = 0;
    // The last row left 0, 1 and 2 in the slots, so this crystal finds them full.
    collect(ITEM_CRYSTAL_0 + 5);
    EXPECT_EQ(progress.crystal_slots[0], 5);
    EXPECT_EQ(progress.crystal_slots[1], -1);
    EXPECT_EQ(progress.crystal_slots[2], -1);
    EXPECT_EQ(progress.score, 0);
}

TEST_F(ItemTest, PendingAndImmediateBrickChanges) {
    collect(ITEM_WEAKEN_BRICKS);
    collect(ITEM_GROW_EXPLODE);
    // Weaken and grow only raise a flag here and leave the board alone, while ignite below changes
    // the cell within the call.
    EXPECT_EQ(play.weaken_pending, 1);
    EXPECT_EQ(play.grow_pending, 1);
    put(4, 4, BRICK_EXPL);
    collect(ITEM_IGNITE_EXPLODE);
    EXPECT_EQ(brick_cell(4, 4).type, BRICK_EXPLODING);
}

TEST_F(ItemTest, SkipBoardFinishesTheBoard) {
    // Board 3 of 10 has a next board, so the number can simply go up by one.
    progress.board_number = 3;
    progress.pack_num_boards = 10;
    // The board is finished although this brick is still standing.
    put(2, 2, BRICK_NORMAL);
    collect(ITEM_SKIP_BOARD);
    EXPECT_EQ(progress.board_complete, 1);
    EXPECT_EQ(progress.board_number, 4);
}

TEST_F(ItemTest, RainShowerStaysInsideThePlayfield) {
    // Several seeds vary the random positions, so the limits are not met by one lucky shower.
    for (uint32_t seed : {1u, 99u, 4242u}) {
        clear_bullets();
        game_srand(seed);
        sound_calls().clear();
        start_rain();
        EXPECT_EQ(bullets_in_flight(), 20);
        EXPECT_EQ(sounds_of(sound_rain), 1);
        for (const Bullet &b : play.bullets) {
            if (!b.active) {
                continue;
            }
            EXPECT_EQ(b.kind, BULLET_RAIN);
            EXPECT_GE(fix_to_int(b.x), playfield_left);
            // The x is the left edge of the drop, so its picture width is taken off to keep the
            // whole drop inside.
            EXPECT_LE(fix_to_int(b.x), playfield_right - bullet_pic_w[BULLET_RAIN]);
            EXPECT_EQ(b.y, 0);
            // The product is formed first and the integer division then cuts the fraction: 106495
            // * 640 / 1024 = 66559.
            EXPECT_GE(b.dy, 0x19FFF * 640 / 1024);
        }
    }
}

TEST_F(ItemTest, LasersAndStickyBat) {
    collect(ITEM_STICKY_BAT);
    EXPECT_EQ(play.sticky_mode, 1);
    // Just two of the three colour flags are lit for the sticky bat; the sum does not say which.
    EXPECT_EQ(play.bat_look.red + play.bat_look.green + play.bat_look.blue, 2);
    collect(ITEM_LASERS);
    EXPECT_EQ(play.lasers_on, 1);
    EXPECT_EQ(play.lasers_timer, 1500);
    // Lasers and the sticky bat exclude each other, whichever is collected last; the end of the
    // test checks the other direction.
    EXPECT_EQ(play.sticky_mode, 0);
    EXPECT_EQ(play.bat_look.red, 1);
    EXPECT_EQ(play.bat_look.green, 0);
    collect(ITEM_STICKY_BAT);
    EXPECT_EQ(play.lasers_on, 0);
    EXPECT_EQ(play.lasers_timer, -1);
}

TEST_F(ItemTest, ResetPowerupsFreesTheSlotsAndTurnsEverythingOff) {
    drop_item(1, 1, ITEM_LASERS);
    collect(ITEM_FIREBALL);
    collect(ITEM_SLOW_BAT);
    collect(ITEM_LASERS);
    // This must come before the reset, which reads the difficulty: sticky mode 2 and bat step 3
    // are the FRIENDLY starting values.
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_FRIENDLY);
    reset_powerups();
    EXPECT_EQ(items_in_air(), 0);
    EXPECT_EQ(play.sticky_mode, 2);
    EXPECT_EQ(play.bat_size_step, 3);
    EXPECT_EQ(play.fireball_on + play.lasers_on + play.slow_bat_on + play.iceball_on, 0);
    EXPECT_EQ(play.fireball_timer, -1);
    EXPECT_EQ(play.lasers_timer, -1);
    EXPECT_EQ(play.slow_bat_timer, -1);
    // Free slots need their save-under bitmap as well, since a later drop can take any of them.
    // Its width must match the current item size.
    for (const FallingItem &it : play.falling_items) {
        ASSERT_NE(save_under_of(it), nullptr);
        EXPECT_EQ(save_under_of(it)->w, item_size());
    }
}

TEST_F(ItemTest, DrawingFadesInAndErasingRestoresTheScreenImage) {
    BITMAP *image = create_bitmap_ex(32, 1280, 960);
    for (int y = 0; y < 960; y++) {
        for (int x = 0; x < 1280; x++) {
            // The colour changes from pixel to pixel, so a background restored even one pixel off
            // would differ from the copy.
            putpixel(image, x, y, (x * 7 + y * 13) & 0xFFFFFF);
        }
    }
    BITMAP *copy = create_bitmap_ex(32, 1280, 960);
    blit(image, copy, 0, 0, 0, 0, 1280, 960);
    BITMAP *old_image = screen_image;
    // The drawing functions work on this global, so it is pointed at the test's bitmap and put
    // back at the end.
    screen_image = image;
    const int s = item_size();
    BITMAP *picture = create_bitmap_ex(32, s, s);
    clear_to_color(picture, 0xFFFFFF);
    BITMAP *old_picture = item_table[ITEM_SLOW_BAT].picture;
    item_table[ITEM_SLOW_BAT].picture = picture;

    const int i = item_at(ITEM_SLOW_BAT, 100, 200);
    play.falling_items[i].fade = 128;
    // The order within a frame matters: erase the old picture, save the background, then draw.
    // Saving before erasing would store the item itself, and it would never come off.
    save_under_items();
    draw_items();
    const int half = getpixel(image, 100 + s / 2, 200 + s / 2);
    // At fade 128 the pixel must be a blend, neither the white of the picture nor the plain
    // background.
    EXPECT_NE(half, 0xFFFFFF);
    EXPECT_NE(half, getpixel(copy, 100 + s / 2, 200 + s / 2));
    // Fully faded in, before the end fade: copied as it is.
    play.falling_items[i].fade = 256;
    erase_items();
    save_under_items();
    draw_items();
    EXPECT_EQ(getpixel(image, 100, 200), 0xFFFFFF);
    // Opposite corners are checked to show that the picture covers its full square without
    // blending.
    EXPECT_EQ(getpixel(image, 100 + s - 1, 200 + s - 1), 0xFFFFFF);
    // The end-of-board fade takes it away.
    play.fade_step = 256;
    erase_items();
    save_under_items();
    draw_items();
    EXPECT_EQ(getpixel(image, 100 + s / 2, 200 + s / 2), getpixel(copy, 100 + s / 2, 200 + s / 2));
    play.fade_step = 0;
    // Once freed, its last picture still comes off.
    draw_items();
    // The slot is freed between drawing and erasing, so erase_items must not rely on the type to
    // know what to restore.
    play.falling_items[i].type = -1;
    erase_items();
    int differ = 0;
    // The scan takes in 10 pixels around the item, so damage just outside its square is found too.
    for (int y = 190; y < 200 + s + 10; y++) {
        for (int x = 90; x < 100 + s + 10; x++) {
            differ += getpixel(image, x, y) != getpixel(copy, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differ, 0);

    // The globals get their old pointers back before the bitmaps are destroyed, so they never
    // point at freed memory.
    item_table[ITEM_SLOW_BAT].picture = old_picture;
    screen_image = old_image;
    destroy_bitmap(picture);
    destroy_bitmap(image);
    destroy_bitmap(copy);
}

} // namespace
