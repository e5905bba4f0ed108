// Loading the gameplay sprites as 32-bit pictures, and the gameplay's sound requests.
#include <allegro.h>

#include "audio/sound.h"
#include "frame/resources.h"
#include "play/play.h"
#include "play/play_local.h"

BITMAP *play_load_picture(const char *path) {
    // The library converts a loaded picture to its current depth; every sprite is drawn onto
    // the 32-bit screen image, so load at 32 bits whatever the display uses.
    const int old_depth = get_color_depth();
    set_color_depth(32);
    BITMAP *b = rm_load_bitmap(path, nullptr);
    set_color_depth(old_depth);
    return b;
}

void (*play_effect_trace)(int number, int volume, int pan, int frequency, int loop) = nullptr;

int play_effect(int number, int volume, int pan, int frequency, int loop) {
    if (play_effect_trace) {
        play_effect_trace(number, volume, pan, frequency, loop);
    }
    return play_sound(number, volume, pan, frequency, loop);
}
