// The maker's logo on white, shown while the artwork loads.
#pragma once

struct BITMAP;

// The logo scaled to the screen width; exists from its loading until it has been shown.
extern BITMAP *intro_logo;

// Game initialisation, once the display is open: gfx/title/mornwick.bmp at the screen's width.
void load_intro_logo();
// Clears the back buffer to white, centres the logo, puts it on the screen, releases the logo
// and resets the stopwatch, from which the start-up pause is measured.
void show_intro_logo();
