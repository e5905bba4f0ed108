// Particles: lifetimes by fade, the usable part of the pool by PARTICLE AMOUNTS, bursts, and
// the colour ramp files.
#include "tests/play/play_fixture.h"

namespace {

// Drives the particle pool through spawn, update and burst calls and reads the results back from
// the global play state. The fixture's SetUp empties the pool on a 640-pixel-wide screen, so the
// first particle a test spawns is found in slot 0. Tests that loop over cases empty the pool again
// themselves, since survivors would shift the slots and counts. The ramp test works on byte
// buffers and files instead.
class ParticleTest : public PlayTest {};

int updates_until_freed(int slot) {
    int n = 0;
    // The limit of 1000 turns a particle that never dies into a failed comparison instead of an
    // endless loop.
    while (play.particles[slot].active && n < 1000) {
        update_particles();
        n++;
    }
    return n;
}

TEST_F(ParticleTest, LifetimeFollowsTheFade) {
    // Life starts at 255 and loses the fade per update: with fade 2, 127 updates leave 1 and the
    // 128th frees the slot, while fade 3 reaches 0 exactly at the 85th.
    struct {
        int fade, updates;
    } cases[] = {{1, 255}, {2, 128}, {4, 64}, {3, 85}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fade);
        clear_particles();
        spawn_particle(100 << 16, 100 << 16, 0, 0, 0, c.fade, 0);
        EXPECT_EQ(updates_until_freed(0), c.updates);
    }
    // A random decay lives about 210 to 520 ticks.
    for (int i = 0; i < 50; i++) {
        clear_particles();
        spawn_particle(100 << 16, 100 << 16, 0, 0, 1, -1, -1);
        const int n = updates_until_freed(0);
        EXPECT_GE(n, 204);
        EXPECT_LE(n, 523);
    }
}

TEST_F(ParticleTest, AmountsSetTheUsablePoolAndTheBurst) {
    struct {
        int pa, usable, burst;
    } cases[] = {{0, 256, 16}, {1, 192, 12}, {2, 128, 8}, {3, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pa);
        set_option_value(OPT_PARTICLE_AMOUNTS, c.pa);
        clear_particles();
        EXPECT_EQ(usable_particles(), c.usable);
        particle_burst(200 << 16, 200 << 16);
        EXPECT_EQ(particles_alive(), c.burst);
        // 400 spawns overfill even the largest pool of 256, and the burst's particles count toward
        // the limit.
        for (int i = 0; i < 400; i++) {
            spawn_particle(10 << 16, 10 << 16, 0, 0, 0, 1, -1);
        }
        // A full pool drops new particles silently.
        EXPECT_EQ(particles_alive(), c.usable);
    }
}

TEST_F(ParticleTest, VelocityIsInThousandTwentyFourthsOfTheWidth) {
    spawn_particle(0, 0, 1024, -2048, 0, 1, 0);
    // 1024 * 640 / 1024 = 640, and -2048 gives -1280.
    EXPECT_EQ(play.particles[0].dx, 640);
    EXPECT_EQ(play.particles[0].dy, -1280);
    EXPECT_EQ(play.particles[0].life, 0xFF0000);
    update_particles();
    EXPECT_EQ(play.particles[0].x, 640);
    EXPECT_EQ(play.particles[0].life, 0xFE0000);
}

TEST_F(ParticleTest, RampFilesHoldExactly256Entries) {
    std::vector<uint8_t> data(768);
    for (int i = 0; i < 256; i++) {
        data[i * 3] = uint8_t(i);
        data[i * 3 + 1] = 0x80;
        data[i * 3 + 2] = uint8_t(255 - i);
    }
    int32_t ramp[RAMP_SIZE] = {};
    ASSERT_EQ(parse_colour_ramp(data.data(), data.size(), ramp), 1);
    EXPECT_EQ(ramp[0], 0x0080FF);
    EXPECT_EQ(ramp[255], 0xFF8000);
    EXPECT_EQ(parse_colour_ramp(data.data(), 767, ramp), 0);
    data.push_back(0);
    EXPECT_EQ(parse_colour_ramp(data.data(), data.size(), ramp), 0);
    EXPECT_EQ(ramp[0], 0x0080FF); // a rejected file leaves the ramp as it was

    const std::string dir = test_make_temp_dir("ramp");
    test_write_file(dir + "/short.pal", std::string(100, 'x'));
    EXPECT_EQ(load_colour_ramp((dir + "/short.pal").c_str(), ramp), 0);
    // Unlike a failed parse, a failed load replaces the old entry, 0x1180EE, with white.
    EXPECT_EQ(ramp[17], 0xFFFFFF);
    EXPECT_EQ(load_colour_ramp((dir + "/missing.pal").c_str(), ramp), 0);
}

} // namespace
