// The board loop, the logic tick and the frame render: when and in which order every piece of
// play runs, and how a board, a life and a game end.
#include "game/board_loop.h"

#include <allegro.h>
#include <cstdio>

#include "audio/music.h"
#include "audio/sound.h"
#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/hooks.h"
#include "boards/packs.h"
#include "editor/editor.h"
#include "frame/bmp.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/scrambler.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "frontend/highscores.h"
#include "frontend/save_points.h"
#include "frontend/status_bar.h"
#include "game/in_game_screens.h"
#include "game/replay.h"
#include "platform/platform.h"
#include "play/play.h"

int32_t frames_this_second = 0;
int32_t logic_batches_this_second = 0;
int32_t fps_last_second = 0;
int32_t render_mode = 1;
BITMAP *frame_target = nullptr;

// Ticks without a brick hit or bat bounce before the stalled bricks turn Normal.
static constexpr int STALL_TICKS = 10000;
// Ticks with one brick left before the last-brick rain.
static constexpr int LAST_BRICK_RAIN_TICKS = 5000;

// Ticks run in the current statistics second, beside the batches the statistics count.
static int32_t ticks_this_second = 0;
static int board_loop_ending = 0;
static int developer_game_ended = 0;
static int f1_was_down = 0;

static int difficulty() {
    return option_value(OPT_DIFFICULTY);
}

int32_t max_speed_for_difficulty() {
    static const int32_t speeds[3] = {0x1FFFF, 0x37FFF, 0x4FFFF};
    const int d = difficulty();
    return int32_t(int64_t(speeds[d >= 0 && d <= 2 ? d : 1]) * screen_w / 1280);
}

static void feed() {
    feed_music();
}

static void stop_loops() {
    stop_sound(sound_fire);
    stop_sound(sound_ice);
}

void start_board() {
    // Nothing of the last board goes on into this one but the game's progress.
    play = PlayState{};
    // The board is drawn anew under whatever the last one showed.
    forget_drawn_sprites();
    progress.game_state = GAME_PLAYING;
    // Only a switch away from now on pauses this board.
    display_switched_away = 0;
    reset_bat();
    reset_brick_effects();
    clear_explosion_animations();
    reset_balls();
    reset_powerups();
    fill_item_chances();
    load_board(play.grid, progress.pack_number, progress.board_number);
    render_board(play.grid, progress.board_number);
    // Without a status bar (tests and tools run without one) the board appears at once.
    if (!board_status_hooks.board_reveal && screen && screen_image) {
        display_blit(screen_image, screen, 0, 0, 0, 0, screen_w, playing_h);
    }
}

// ---------------------------------------------------------------------------------------------
// The logic tick

struct BonusTimer {
    int32_t *timer;
    int32_t *sound; // none for the combination pop-up
    int frequency;
};

static void step_bonus_timers() {
    const BonusTimer timers[] = {
        {&play.extra_bonus_timer, &sound_collect, 800},
        {&play.crystal_bonus_timer, &sound_points, 1000},
        {&play.silver_star_flash, &sound_star, 800},
        {&play.gold_star_flash, &sound_star, 800},
        {&play.combo_timer, nullptr, 0},
    };
    int message_timer_ran_out = 0;
    for (int i = 0; i < 5; i++) {
        int32_t &t = *timers[i].timer;
        if (t <= 0) {
            continue;
        }
        const int32_t before = t;
        t -= 1;
        if (before / 100 != t / 100 && timers[i].sound) {
            play_effect(*timers[i].sound, 255, 127, timers[i].frequency, 0);
        }
        if (i >= 1 && t == 0) {
            message_timer_ran_out = 1;
        }
    }
    if (message_timer_ran_out && play.crystal_bonus_timer == 0 && play.silver_star_flash == 0 && play.gold_star_flash == 0 &&
        play.combo_timer == 0) {
        clear_message();
    }
}

void lose_life() {
    // Everything of the lost bat comes off the screen image; the sparks were drawn last, so they
    // come off first.
    erase_particles();
    erase_bullets();
    erase_items();
    erase_balls();
    clear_bullets();
    clear_items();
    reset_powerups();
    clear_particles();
    play.sticky_mode = 0;
    clear_balls();
    stop_loops();

    reset_bat_after_loss();

    progress.spare_bats -= 1;
    if (progress.spare_bats >= 0) {
        set_bat_icon_target(progress.spare_bats, 0);
    }
    if (progress.spare_bats < 0) {
        // A verification runs without a window: no panel, no fading music to wait for.
        if (replay_mode != REPLAY_MODE_VERIFY) {
            game_over_screen();
        }
        // A playback or the demo writes no score.
        if (replay_keeps_files()) {
            enter_highscore();
        }
        progress.leave_board_loop = 1;
        if (progress.game_state != GAME_QUIT) {
            progress.game_state = GAME_TITLE;
        }
    }
}

// The timed powerups count down; lasers, fire and ice run out only on HARD.
static void step_powerup_timers() {
    if (difficulty() == DIFFICULTY_HARD) {
        if (play.lasers_timer != -1) {
            play.lasers_timer -= 1;
            if (play.lasers_timer == -1) {
                play.lasers_on = 0;
                set_bat_look(0, 1, 0, 0);
            }
        }
        if (play.fireball_timer != -1) {
            play.fireball_timer -= 1;
            if (play.fireball_timer == -1) {
                play.fireball_on = 0;
                stop_sound(sound_fire);
                set_all_ball_looks(BALL_LOOK_NORMAL);
            }
        }
        if (play.iceball_timer != -1) {
            play.iceball_timer -= 1;
            if (play.iceball_timer == -1) {
                play.iceball_on = 0;
                stop_sound(sound_ice);
                set_all_ball_looks(BALL_LOOK_NORMAL);
            }
        }
    }
    if (play.slow_bat_timer != -1) {
        play.slow_bat_timer -= 1;
        if (play.slow_bat_timer == -1) {
            play.slow_bat_on = 0;
        }
    }
}

void logic_tick() {
    const int music_on = option_value(OPT_MUSIC_VOLUME) != VOLUME_OFF;
    const int particles_on = option_value(OPT_PARTICLE_AMOUNTS) != PARTICLES_NONE;
    if (music_on) {
        feed();
    }
    if (play.sticky_mode != 2) {
        step_bat_icons();
    }
    step_bat_width();
    step_bonus_timers();
    if (option_value(OPT_EXPLOSIVE_BRICKS) == EXPLOSIVE_BRICKS_ANIMATED) {
        step_explosion_animations();
    }
    play.ticks_since_hit += 1;

    update_balls();
    update_bricks();
    replay_controls_begin();
    update_bat_input(0);
    replay_controls_end();
    update_items();
    update_bullets();
    if (particles_on) {
        update_particles();
    }
    catch_items();

    step_bat_look();
    step_bat_fall();
    if (play.bat.lost_fade > 254) {
        lose_life();
    }
    step_bat_return();

    if (play.fade_active == 1) {
        play.fade_step += 1;
        if (play.fade_step > 254) {
            play.fade_active = 0;
        }
        if (play.bat.lost_fade == -1) {
            const int level = 255 - 51 * option_value(OPT_MUSIC_VOLUME) - play.fade_step;
            set_music_volume(level > 0 ? level : 0);
        }
    }

    if (play.grid.bricks_left == 1) {
        play.last_brick_ticks += 1;
    }
    if (play.last_brick_ticks > LAST_BRICK_RAIN_TICKS) {
        start_last_brick_rain();
        play.last_brick_ticks = 0;
    }
    if (play.grid.bricks_left == 0) {
        board_finished();
    }
    if (progress.board_complete == 1 && play.fade_step > 254) {
        progress.leave_board_loop = 1;
    }
    step_powerup_timers();
}

// ---------------------------------------------------------------------------------------------
// The frame

void draw_frame() {
    if (progress.leave_board_loop == 1) {
        return;
    }
    const int particles_on = option_value(OPT_PARTICLE_AMOUNTS) != PARTICLES_NONE;
    const int reflections = option_value(OPT_REFLECTIONS) == CHOICE_ON;
    const int animated = option_value(OPT_EXPLOSIVE_BRICKS) == EXPLOSIVE_BRICKS_ANIMATED;
    // A recording verified without a window keeps only what a frame changes in play: the board
    // changes below. The moving objects, the bars and the copy to the screen are pictures only.
    const int sprites = replay_mode != REPLAY_MODE_VERIFY;

    if (sprites) {
        if (particles_on) {
            erase_particles();
        }
        erase_balls();
        restore_under_bat(play.bat);
        erase_items();
        erase_bullets();
    }

    feed();

    // The rules mark the cells they change; each change is painted before the next one is made.
    draw_marked_cells();
    if (play.silver_star_flash > 0) {
        blink_stars(0);
    }
    if (play.gold_star_flash > 0) {
        blink_stars(1);
    }
    draw_marked_cells();
    if (play.unlock_pending == 1) {
        unlock_bricks();
        draw_marked_cells();
    }
    if (animated) {
        draw_explosion_animations();
        feed();
    }
    apply_bat_width(1);
    animate_bricks(play.grid);
    if (play.ticks_since_hit > STALL_TICKS) {
        convert_stalled_bricks();
        draw_marked_cells();
    }
    if (play.weaken_pending) {
        weaken_bricks();
        draw_marked_cells();
        play.weaken_pending = 0;
        feed();
    }
    if (play.grow_pending) {
        grow_explosive_bricks();
        draw_marked_cells();
        play.grow_pending = 0;
    }
    if (!sprites) {
        return;
    }

    save_under_balls();
    save_under_bat(play.bat);
    save_under_items();
    save_under_bullets();
    if (particles_on) {
        save_under_particles();
    }

    if (reflections) {
        draw_ball_reflections();
        draw_bat_reflection();
    }
    draw_bat(play.bat);
    draw_items();
    draw_bullets();
    draw_balls();
    if (particles_on) {
        feed();
        draw_particles();
    }

    draw_bat_icons();
    if (play.extra_bonus_timer > 0) {
        show_letters();
    }

    feed();
    BITMAP *target = frame_target ? frame_target : screen;
    if (target && screen_image) {
        flush_dirty(screen_image, target);
    }
}

// ---------------------------------------------------------------------------------------------
// The board loop

// The statistics go straight to the screen, white on black in the library's own font.
static void print_stat(int y, const char *text) {
    if (screen) {
        textout_ex(screen, font, text, 0, y, makecol(255, 255, 255), makecol(0, 0, 0));
    }
}

static void print_render_mode() {
    char text[32];
    snprintf(text, sizeof(text), "Gfx Mode: %d   ", int(render_mode));
    print_stat(48, text);
}

static void wait_key_release(int scancode) {
    while (input_key(scancode)) {
        feed();
        platform_sleep_ms(1);
    }
}

// Only in developer builds (release_build 0).
static void developer_keys() {
    if (input_key(KEY_E)) {
        run_editor();
    }
    if (input_key(KEY_S) && screen_image) {
        bmp_save("temp.bmp", screen_image, nullptr);
    }
    if (input_key(KEY_H)) {
        enter_highscore();
        progress.leave_board_loop = 1;
        if (progress.game_state != GAME_QUIT) {
            progress.game_state = GAME_TITLE;
        }
        developer_game_ended = 1;
    }
    if (input_key(KEY_PLUS_PAD)) {
        board_finished();
        wait_key_release(KEY_PLUS_PAD);
    }
    if (input_key(KEY_EQUALS)) {
        collect_item(0, ITEM_EXPAND_BAT);
    }
    if (input_key(KEY_MINUS)) {
        collect_item(0, ITEM_SHRINK_BAT);
    }
    if (input_key(KEY_C)) {
        drop_random_item(3, 3, 0);
        platform_sleep_ms(200);
        timer_reset();
    }
    if (input_key(KEY_F)) {
        play.fireball_on = 1;
        play.fireball_timer = 3000;
        set_all_ball_looks(BALL_LOOK_FIRE);
    }
    if (input_key(KEY_I)) {
        play.iceball_on = 1;
        play.iceball_timer = 3000;
        set_all_ball_looks(BALL_LOOK_ICE);
    }
    if (input_key(KEY_K) && screen) {
        draw_brick_overlay(play.grid, screen);
    }
    if (input_key(KEY_J)) {
        platform_sleep_ms(50);
    }
    if (input_key(KEY_B)) {
        double_balls();
        wait_key_release(KEY_B);
        timer_reset();
    }
    if (input_key(KEY_T)) {
        play.balls[0].x = int_to_fix(605);
        play.balls[0].y = int_to_fix(460);
    }
}

void board_loop_setup() {
    frames_this_second = 0;
    logic_batches_this_second = 0;
    ticks_this_second = 0;
    fps_last_second = 0;
    play.fade_step = 0;
    play.fade_active = 0;
    play.last_brick_ticks = 0;
    render_mode = 1;
    board_loop_ending = 0;
    developer_game_ended = 0;
    log_verbose("Starting main loop");
    play.max_ball_speed = max_speed_for_difficulty();
    ticks_240hz = 0;
    ticks_60hz = 0;
    game_srand(uint32_t(platform_time_seconds()));
    input_position_mouse(screen_w / 2, 0);
    input_forget_presses();
    if (progress.board_number % 5 == 0 && progress.board_number != progress.pack_num_boards) {
        save_point_screen();
    }
    skip_save_screen = 0;
    replay_board_begins();
    // Developer builds note when play begins and, below, every statistics second on the
    // monotonic clock in milliseconds, for scripts/measure-play.
    if (!release_build) {
        log_line("Board %d starts at %lld ms", int(progress.board_number), (long long)(platform_counter_now() / 1000000));
    }
    timer_reset();
}

// The bricks are counted before a batch of ticks, not in every pass: they only change in ticks,
// in frames and on the developer keys, all of which come before the next batch's count.
static void run_logic_batch(void *first_of_batch) {
    int &first = *static_cast<int *>(first_of_batch);
    if (first) {
        play.grid.bricks_left = count_bricks(play.grid);
        first = 0;
    }
    ticks_this_second += 1;
    logic_tick();
}

static void count_frame() {
    draw_frame();
    frames_this_second += 1;
    replay_frame_drawn();
}

// REDUCED COMPUTER POWER ON sleeps until the next tick is due instead of spinning on the
// stopwatch; the pass that follows runs it at once. A loop about to end does not wait.
static void wait_for_next_tick() {
    // The tick feeds the music, and a block rendered there would be time taken from the tick
    // schedule, as the stopwatch drops it at the reset: the block is mixed here instead.
    music_mix_ahead();
    if (option_value(OPT_REDUCED_POWER) == CHOICE_ON && progress.leave_board_loop == 0 && !developer_game_ended &&
        progress.game_state != GAME_QUIT && replay_mode != REPLAY_MODE_VERIFY) {
        fixed_rate_wait();
    }
}

// The pause screen, and what a recording keeps of it: how long it waited for the player (up to
// its last wait, not the game over that Escape brings) and whether Escape ended the game there.
static int64_t pause_last_wait = 0;
static void (*pause_outer_hook)() = nullptr;

static void note_pause_wait() {
    pause_last_wait = platform_counter_now();
    if (pause_outer_hook) {
        pause_outer_hook();
    }
}

static void recorded_pause() {
    const int64_t from = platform_counter_now();
    const int32_t state_before = progress.game_state;
    pause_last_wait = from;
    pause_outer_hook = screen_wait_hook;
    screen_wait_hook = note_pause_wait;
    pause_screen();
    screen_wait_hook = pause_outer_hook;
    const int64_t shown = (pause_last_wait - from) * LOGIC_RATE / 1000000000;
    const int left = progress.game_state == GAME_TITLE && state_before != GAME_TITLE;
    replay_pause_shown(uint32_t(shown < 0 ? 0 : (shown > 0x7FFFFFFF ? 0x7FFFFFFF : shown)), left);
}

int board_loop_pass() {
    wait_for_next_tick();
    // A playback or the demo has its own keys; its pauses come from the recording.
    const int watched = replay_viewer_pass();
    if (!release_build && !watched) {
        developer_keys();
    }
    // A tap shorter than a pass still opens the pause screen; once the pause has ended the
    // game, the key still held opens nothing more.
    if (!watched && input_take_key(KEY_P)) {
        recorded_pause();
    }
    if (!watched && progress.game_state == GAME_PLAYING && input_take_key(KEY_ESC)) {
        recorded_pause();
    }
    // Switching away pauses play: the player comes back to the pause screen.
    if (!watched && display_switched_away && progress.game_state == GAME_PLAYING && progress.leave_board_loop == 0) {
        display_switched_away = 0;
        recorded_pause();
        display_switched_away = 0;
    }
    if (show_stats) {
        const int f1 = input_key(KEY_F1);
        if (f1 && !f1_was_down) {
            render_mode = (render_mode + 1) % 3;
            print_render_mode();
        }
        f1_was_down = f1;
    }
    if (progress.leave_board_loop == 1) {
        board_loop_ending = 1;
    }
    if (ticks_240hz > 240) {
        fps_last_second = frames_this_second;
        if (show_stats) {
            char text[48];
            snprintf(text, sizeof(text), "Logic: %d / %d   ", int(logic_batches_this_second), 240);
            print_stat(32, text);
            snprintf(text, sizeof(text), "Gfx: %d fps   ", int(fps_last_second));
            print_stat(40, text);
            print_render_mode();
        }
        if (!release_build) {
            log_line("Statistics: %d ticks, %d batches, %d frames at %lld ms", int(ticks_this_second),
                     int(logic_batches_this_second), int(frames_this_second),
                     (long long)(platform_counter_now() / 1000000));
        }
        frames_this_second = 0;
        logic_batches_this_second = 0;
        ticks_this_second = 0;
        ticks_240hz = 0;
    }
    if (replay_watching()) {
        // The recording's own batches, each with its frames.
        replay_watch_pass(board_loop_ending);
        return !(board_loop_ending || progress.game_state == GAME_QUIT);
    }
    int first_of_batch = 1;
    if (fixed_rate_step(LOGIC_CATCH_UP_CAP, run_logic_batch, &first_of_batch) > 0) {
        logic_batches_this_second += 1;
        replay_batch_ended();
        if (render_mode == 1) {
            count_frame();
        }
    }
    if (!release_build && input_key(KEY_L)) {
        platform_sleep_ms(50);
        timer_reset();
        platform_sleep_ms(10);
    }
    if (render_mode == 0) {
        count_frame();
    } else if (render_mode == 2 && ticks_60hz > 0) {
        count_frame();
        ticks_60hz = 0;
    }
    return !(board_loop_ending || developer_game_ended || progress.game_state == GAME_QUIT);
}

void board_loop_end() {
    progress.leave_board_loop = 0;
    erase_bullets();
    clear_bullets();
    erase_items();
    clear_items();
    reset_powerups();
    erase_particles();
    clear_particles();
    stop_loops();
    progress.board_complete = 0;
    restore_under_bat(play.bat);
    tint_bat_lights(0, 1, 0, 255);
    bat_drawing.x = -1;
}

void board_loop() {
    board_loop_setup();
    while (board_loop_pass()) {
    }
    board_loop_end();
}
