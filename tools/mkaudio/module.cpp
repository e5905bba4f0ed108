// Playing time of a module in memory, following its speed and tempo effects.
#include "tools/mkaudio/mkaudio.h"

double module_seconds(const Module &m, int from_order) {
    int speed = m.speed;
    int bpm = m.bpm;
    // Tempo changes before the starting order still apply when the song returns there.
    double seconds = 0;
    for (size_t o = 0; o < m.orders.size(); o++) {
        const Pattern &p = m.patterns[m.orders[o]];
        bool jumped = false;
        for (int r = 0; r < p.rows && !jumped; r++) {
            bool brk = false;
            for (int c = 0; c < p.channels; c++) {
                const Cell &cell = p.at(r, c);
                if (cell.effect == 0x0F && cell.param > 0) {
                    if (cell.param < 32) {
                        speed = cell.param;
                    } else {
                        bpm = cell.param;
                    }
                } else if (cell.effect == 0x0B) {
                    jumped = true;
                } else if (cell.effect == 0x0D) {
                    brk = true;
                }
            }
            if (int(o) >= from_order) {
                seconds += speed * 2.5 / bpm;
            }
            if (brk) {
                break;
            }
        }
        if (jumped) {
            break;
        }
    }
    return seconds;
}
