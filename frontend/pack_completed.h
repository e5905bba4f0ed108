// The screen shown when the last board of a pack has been finished, before the name entry.
#pragma once

// The whole wait of the screen: six seconds at 240 ticks a second.
constexpr int PACK_COMPLETED_TICKS = 6 * 240;

// The completed picture with the pack's name, the applause, and six seconds that no key can
// shorten (closing the window still ends them). Leaves the pointer hidden and the background
// picture holding the completed picture.
void show_pack_completed();
