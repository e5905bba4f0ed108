// The composer's song descriptions: sections of chords, melody, bass and drums, in an order.
#pragma once

#include "tools/mkaudio/instruments.h"

// Bass figures, one per bar, built on the chord's root (R), fifth (F) and the octave.
enum BassStyle {
    BASS_NONE,
    BASS_WHOLE,     // R held for the bar
    BASS_PULSE,     // R on every beat
    BASS_EIGHTHS,   // R on every eighth
    BASS_OCTAVES,   // R, R' alternating eighths
    BASS_ROOTFIFTH, // R . . F R' . F .
    BASS_SYNC,      // R . . R . . R .  (3 + 3 + 2)
    BASS_WALK,      // R, third, fifth, a step to the next root, in quarters
};

// Drum grooves, one bar of sixteenths each.
enum DrumStyle {
    DRUMS_NONE,
    DRUMS_HATS,  // hats only
    DRUMS_BASIC, // kick 1 and 3, snare 2 and 4, hats on eighths
    DRUMS_FOUR,  // four on the floor, open hats on the off-beats
    DRUMS_HALF,  // half time: snare on 3
    DRUMS_DRIVE, // syncopated kick, sixteenth hats
    DRUMS_SOFT,  // kick and rim only, sparse hats
};

enum SectionFlags {
    PAD = 1,      // sustained chords (broken chords in a MOD)
    ARP = 2,      // broken chords
    FILL = 4,     // a snare fill closing the section
    CRASH = 8,    // a cymbal opening the section
    ECHO = 16,    // the lead's echo (XM, S3M)
    LOW = 32,     // melody an octave down
    HARMONY = 64, // a second voice a third below the melody, in place of the echo (XM, S3M)
};

// One section is one pattern: four bars of sixteen rows.
struct SectionSpec {
    // Chords, one token per bar ("a/b" splits the bar): a scale degree 1..7, optionally with a
    // leading b or # (then major unless marked), then m (minor), M (major), 7 (seventh), s (sus4).
    const char *chords;
    // Melody in eighth notes, 32 steps: a degree 1..7 with optional b/#, ' (octave up) or
    // , (octave down) marks; - holds; . rests; "a/b" splits the step in two sixteenths; | is a bar line.
    const char *melody;
    int bass;
    int drums;
    int flags;
};

struct SongPlan {
    const char *name;
    const char *title;
    ModuleFormat format;
    int tonic; // MIDI note of the tonic, 60..71
    bool minor;
    int bpm;
    LeadKind lead;
    BassKind bass;
    PadKind pad;
    ArpKind arp;
    KitKind kit;
    int lead_octave; // melody degree 1 = tonic + 12 * lead_octave
    bool arp_sixteenths;
    std::vector<SectionSpec> sections; // named A, B, C, ... in order
    const char *order;                 // the sections in playing order, e.g. "I A B A"
    int loop_from;                     // index into order where the repeat starts
    // Mixing levels, 0..64 (module volume column).
    int vol_lead, vol_bass, vol_pad, vol_arp, vol_drums;
};

// songs.cpp
const std::vector<SongPlan> &song_plans();

// compose.cpp: a module from a description; empty module and a message if the text is faulty.
SongFile compose_song(const SongPlan &plan);
