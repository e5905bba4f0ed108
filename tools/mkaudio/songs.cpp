// The game's music, written out as compositions: the title theme (0) and six board tunes (1-6).
// Each section is four bars; melodies are scale degrees in eighth notes (see compose.h).
#include "tools/mkaudio/compose.h"

// ---- 0: the title theme. D major, unhurried, a flute over a warm pad. ----
static const char *T0_A = "3 - 5 - 1' - 7 1' | 7 - 5 - 2 - . . | 1' - 6 - 3 - 6 7 | 6 - 4 - 5 - - .";
static const char *T0_B = "3 - 5 - 1' - 2' 3' | 2' - 7 - 5 - 7 2' | 1' - 6 - 3 - 1' - | 6 - 4 - 7, - 2 -";
static const char *T0_C = "1' - - 7 6 - 4 - | 2' - - 1' 7 - 5 - | 7 - - 6 5 - 3 - | 6 - - - 3' - - .";
static const char *T0_D = "6 - 5 - 4 - 6 - | 7 - 2' - 5 - 4 - | 3 - - - 5 - 1' - | 1' - - - - - . .";

// ---- 1: E minor, a quick chip tune with a square lead. ----
static const char *T1_A = "5 - 1' 7 1' - 5 - | 6 - 1' - 6 - 5 - | 5 - 3 - 5 - 7 - | 7 - 2' 1' 7 - 4 -";
static const char *T1_B = "5 - 1' 7 1' - 2' - | 1' - 6 - 3 - 6 - | 4 - 6 - 1' - 6 4 | #7, - 2 - 5 - - .";
static const char *T1_C = "1' - - 6 1' - 3' . | 2' - - 7 2' - 4' . | 3' - 2' - 1' - 5 - | #7 - 2' - 5 - - .";
static const char *T1_D = "4 - 3 - 4 - 6 - | 5 - - - 3 - 1 - | 4 - 6 - 1' - 6 4 | #7, - 2 - 5 - . .";

// ---- 2: F major, relaxed, a flute with marimba. ----
static const char *T2_A = "5 - - 3 1 - 3 5 | 6 - - 1' 6 - 5 - | 4 - - 6 2' - 1' 6 | 5 - - - - - . .";
static const char *T2_B = "4 - 6 - 1' - 6 - | 7 - 5 - 2' - 1' 7 | 7 - 5 - 3 - 5 - | 6 - - - 1' - - .";
static const char *T2_C = "1' - 6 - 4 - 2 - | 5 - 7 - 2' - 1' 7 | 1' - - - 3' - 2' 1' | 6 - 4 - 6 - 1' -";

// ---- 3: B minor, driving, a saw lead over four-on-the-floor. ----
static const char *T3_A = "1 - 5 - 3' - 1' 7 | 7 - 4 - 2' - 1' 7 | 6 - 3 - 1' - 7 6 | #7 - 5 - - - . .";
static const char *T3_B =
    "3' - 1' - 6 - 1' 3' | 4' - 2' - 7 - 2' 4' | 5' - 3' - 1' - 3' - | #7' - - - 5' - . .";
static const char *T3_C = "4 - - - 6 - 1' - | 5 - - - 3 - 1 - | 4 - 6 - 1' - 2' - | #7 - - - 2' - 1' #7";

// ---- 4: G major, bouncy, chip lead and bells. ----
static const char *T4_A = "1 - 3 5 1' - 5 3 | 4 - 6 - 1' - 6 4 | 3 - 5 - 1' 2' 3' - | 2' - 7 - 5 - . .";
static const char *T4_B = "3' - 2' - 1' - 3 - | 1' - 6 - 4 - 6 - | 5 - 3 - 1 - 3 5 | 4 3 2 - 5, - . .";
static const char *T4_C = "1' - 6 - 4 - 6 1' | 2' - 7 - 5 - 7 2' | 3' - 2' - 7 - 5 - | 6 - - - 3 - . .";
static const char *T4_D = "6 - 1' - 2' - 1' 6 | 7 - 5 - 2 - 5 7 | 1' - - - 5 - 3 - | 1 - - - - - . .";

// ---- 5: B flat major, dreamy, bells over seventh chords and a syncopated bass. ----
static const char *T5_A = "3' - - 1' 6 - 3 - | 2' - - 7 5 - 2 - | 7 - - 5 3 - 5 - | 6 - - - 1' - 2' -";
static const char *T5_B = "2' - 1' - 6 - 4 - | 5 - 7 - 2' - 1' 7 | 1' - - - 3' - 5' - | 3' - 2' - 1' - - .";
static const char *T5_C = "6 - 1' - 3' - 1' 6 | 5 - 7 - 2' - 7 5 | 4 - 6 - 1' - 2' 1' | 7 - - - 5 - . .";

// ---- 6: D minor, fast, a saw lead over rolling marimba. ----
static const char *T6_A = "5 - 1' - 3' - 1' 5 | 6 - 4 - 6 - 1' 6 | 7 - 5 - 2' - 7 5 | 3 - 5 - 7 - - .";
static const char *T6_B = "1' - 6 - 3' - 1' 6 | 2' - 7 - 4' - 2' 7 | 3' - 2' - 1' - 5 - | 1' - - - - - . .";
static const char *T6_C = "3' - 1' - 6 - 1' 3' | 5' - 3' - 7 - 5 - | 4 - 6 - 1' - 4' - | #7 - 2' - 5 - . .";

const std::vector<SongPlan> &song_plans() {
    // clang-format off
    // Name, title, format, tonic, minor, tempo; lead, bass, pad, broken chords, drums;
    // melody octave, broken chords in sixteenths; sections; order, loop start; mixing levels
    // of lead, bass, pad, broken chords and drums.
    static const std::vector<SongPlan> songs = {
        {"0", "Pellavine", ModuleFormat::XM, 62, false, 112,
         LEAD_FLUTE, BASS_ROUND, PAD_WARM, ARP_BELL, KIT_SOFT, 1, true,
         {
             {"1 5 6 4", "", BASS_WHOLE, DRUMS_NONE, PAD | ARP},                          // A intro
             {"1 5 6 4", T0_A, BASS_ROOTFIFTH, DRUMS_SOFT, PAD | ECHO},                   // B
             {"1 5 6 4/5", T0_B, BASS_ROOTFIFTH, DRUMS_SOFT, PAD | ECHO | FILL},          // C
             {"1 5 6 4", T0_A, BASS_ROOTFIFTH, DRUMS_BASIC, PAD | ARP | ECHO | CRASH},    // D
             {"1 5 6 4/5", T0_B, BASS_ROOTFIFTH, DRUMS_BASIC, PAD | ARP | HARMONY | FILL}, // E
             {"4 5 3m 6", T0_C, BASS_PULSE, DRUMS_HALF, PAD | ECHO},                      // F bridge
             {"27 5 1 1", T0_D, BASS_WALK, DRUMS_HALF, PAD | ECHO | FILL},                // G
             {"1 5 6 4", "", BASS_WHOLE, DRUMS_HATS, PAD | ARP},                          // H
         },
         "ABCDEFGDEH", 1, 50, 34, 16, 18, 40},
        {"1", "Crystal Run", ModuleFormat::MOD, 64, true, 132,
         LEAD_SQUARE, BASS_SAW, PAD_WARM, ARP_PLUCK, KIT_PUNCHY, 0, true,
         {
             {"1 6 3 7", "", BASS_OCTAVES, DRUMS_HATS, ARP},                // A intro
             {"1 6 3 7", T1_A, BASS_OCTAVES, DRUMS_BASIC, ARP},             // B
             {"1 6 4 5M", T1_B, BASS_OCTAVES, DRUMS_BASIC, ARP | FILL},     // C
             {"6 7 1 5M", T1_C, BASS_EIGHTHS, DRUMS_DRIVE, ARP},            // D chorus
             {"6 7 1 5M", T1_C, BASS_EIGHTHS, DRUMS_DRIVE, ARP | FILL},     // E
             {"4 1 4 5M", T1_D, BASS_PULSE, DRUMS_HALF, ARP},               // F bridge
         },
         "ABCBCDEFDE", 1, 44, 40, 0, 24, 44},
        {"2", "Meadow Lines", ModuleFormat::S3M, 65, false, 96,
         LEAD_FLUTE, BASS_ROUND, PAD_GLASS, ARP_MARIMBA, KIT_SOFT, 1, false,
         {
             {"1 6 27 5", "", BASS_WHOLE, DRUMS_NONE, PAD | ARP},                        // A intro
             {"1 6 27 5", T2_A, BASS_ROOTFIFTH, DRUMS_SOFT, PAD | ECHO},                 // B
             {"4 5 3 6", T2_B, BASS_ROOTFIFTH, DRUMS_SOFT, PAD | ECHO | FILL},           // C
             {"1 6 27 5", T2_A, BASS_ROOTFIFTH, DRUMS_BASIC, PAD | ARP | HARMONY | CRASH}, // D
             {"27 5 1 4", T2_C, BASS_WALK, DRUMS_BASIC, PAD | ARP | ECHO | FILL},        // E
             {"4 5 3 6", "", BASS_WHOLE, DRUMS_HATS, PAD | ARP},                         // F
         },
         "ABCDEFDE", 1, 50, 34, 18, 22, 38},
        {"3", "Night Circuit", ModuleFormat::XM, 71, true, 144,
         LEAD_SAW, BASS_SAW, PAD_WARM, ARP_PLUCK, KIT_PUNCHY, 0, true,
         {
             {"1 7 6 5M", "", BASS_EIGHTHS, DRUMS_HATS, PAD | ARP},                      // A intro
             {"1 7 6 5M", T3_A, BASS_EIGHTHS, DRUMS_FOUR, PAD | ECHO},                   // B
             {"1 7 6 5M", T3_A, BASS_OCTAVES, DRUMS_FOUR, PAD | ARP | ECHO | FILL},      // C
             {"6 7 1 5M", T3_B, BASS_OCTAVES, DRUMS_DRIVE, PAD | ARP | ECHO | CRASH},    // D chorus
             {"6 7 1 5M", T3_B, BASS_OCTAVES, DRUMS_DRIVE, PAD | ARP | HARMONY | FILL},  // E
             {"4 1 4 5M", T3_C, BASS_WHOLE, DRUMS_HALF, PAD | ECHO | LOW},               // F bridge
             {"1 7 6 5M", "", BASS_PULSE, DRUMS_HATS, ARP | FILL},                       // G
         },
         "ABCDEFGBCDE", 1, 50, 32, 14, 18, 42},
        {"4", "Bouncing Bells", ModuleFormat::MOD, 67, false, 124,
         LEAD_CHIP, BASS_ROUND, PAD_GLASS, ARP_BELL, KIT_SOFT, 0, false,
         {
             {"1 4 1 5", "", BASS_PULSE, DRUMS_HATS, ARP},                  // A intro
             {"1 4 1 5", T4_A, BASS_ROOTFIFTH, DRUMS_BASIC, ARP},           // B
             {"6 4 1 57", T4_B, BASS_ROOTFIFTH, DRUMS_BASIC, ARP | FILL},   // C
             {"4 5 3 6", T4_C, BASS_OCTAVES, DRUMS_FOUR, ARP},              // D
             {"2 5 1 1", T4_D, BASS_WALK, DRUMS_BASIC, ARP | FILL},         // E
         },
         "ABCDEABCDE", 1, 44, 40, 0, 28, 44},
        {"5", "Lantern Drift", ModuleFormat::XM, 70, false, 108,
         LEAD_BELL, BASS_PLUCK, PAD_GLASS, ARP_PLUCK, KIT_SOFT, 0, false,
         {
             {"47 5 37 6", "", BASS_WHOLE, DRUMS_NONE, PAD},                             // A intro
             {"47 5 37 6", T5_A, BASS_SYNC, DRUMS_SOFT, PAD | ECHO},                     // B
             {"2 5 1 6", T5_B, BASS_SYNC, DRUMS_SOFT, PAD | ECHO | FILL},                // C
             {"47 5 37 6", T5_A, BASS_SYNC, DRUMS_HALF, PAD | ARP | ECHO | CRASH},       // D
             {"47 37 27 5", T5_C, BASS_SYNC, DRUMS_HALF, PAD | ARP | ECHO},              // E
             {"2 5 1 6", T5_B, BASS_SYNC, DRUMS_HALF, PAD | ARP | HARMONY | FILL},       // F
             {"47 5 37 6", "", BASS_WHOLE, DRUMS_HATS, PAD | ARP},                       // G
         },
         "ABCDEFGDE", 1, 58, 36, 18, 22, 38},
        {"6", "Ember Stairs", ModuleFormat::MOD, 62, true, 138,
         LEAD_SAW, BASS_SAW, PAD_WARM, ARP_MARIMBA, KIT_PUNCHY, 0, true,
         {
             {"1 4 7 3", "", BASS_EIGHTHS, DRUMS_HATS, ARP},                 // A intro
             {"1 4 7 3", T6_A, BASS_EIGHTHS, DRUMS_BASIC, ARP},              // B
             {"1 4 7 3", T6_A, BASS_OCTAVES, DRUMS_DRIVE, ARP | FILL},       // C
             {"6 7 1 1", T6_B, BASS_OCTAVES, DRUMS_DRIVE, ARP},              // D
             {"6 3 4 5M", T6_C, BASS_ROOTFIFTH, DRUMS_HALF, ARP | FILL},     // E
         },
         "ABCDEABCDE", 1, 44, 40, 0, 26, 44},
    };
    // clang-format on
    return songs;
}
