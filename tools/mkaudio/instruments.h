// Instrument samples for the composer: leads, basses, pads, broken-chord voices and drum kits.
#pragma once

#include "tools/mkaudio/mkaudio.h"

enum LeadKind { LEAD_SQUARE, LEAD_SAW, LEAD_FLUTE, LEAD_BELL, LEAD_CHIP };
enum BassKind { BASS_ROUND, BASS_SAW, BASS_PLUCK };
enum PadKind { PAD_WARM, PAD_GLASS, PAD_ORGAN };
enum ArpKind { ARP_PLUCK, ARP_BELL, ARP_MARIMBA };
enum KitKind { KIT_SOFT, KIT_PUNCHY };

// How a format tunes its samples. A pitched sample holds `period` samples per cycle and plays
// musical pitch `ref_midi` when triggered at the module note C-4 (49).
struct SampleFormat {
    ModuleFormat format;
    int rate;          // sample rate at C-4
    int period;        // samples per cycle of a pitched sample
    int relative_note; // XM relative note for that rate
};
SampleFormat sample_format(ModuleFormat f, bool bass);

// A pitched instrument with the musical pitch it plays at C-4.
struct Voiced {
    Instrument ins;
    int ref_midi;
};

Voiced make_lead(LeadKind kind, ModuleFormat f);
Voiced make_bass(BassKind kind, ModuleFormat f);
Voiced make_pad(PadKind kind, ModuleFormat f);
Voiced make_arp(ArpKind kind, ModuleFormat f);

// Drum samples, each played at its own note: kick, snare, closed hat, open hat, crash.
struct Kit {
    Instrument kick, snare, hat, open_hat, crash;
    int note; // module note at which every drum plays at its recorded speed
};
Kit make_kit(KitKind kind, ModuleFormat f);
