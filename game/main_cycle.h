// The main cycle: title screen, the boards of a pack, and back.
#pragma once

[[noreturn]] void main_cycle();
