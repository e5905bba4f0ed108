// 16.16 fixed point: positions and speeds of everything that moves.
#pragma once

#include <cstdint>

constexpr int FIX_SHIFT = 16;
constexpr int32_t FIX_ONE = 1 << FIX_SHIFT;

constexpr int32_t int_to_fix(int32_t v) {
    return int32_t(uint32_t(v) << FIX_SHIFT);
}
// The whole-pixel part, rounded toward minus infinity as an arithmetic shift does.
constexpr int32_t fix_to_int(int32_t v) {
    return v >> FIX_SHIFT;
}
// Product of two 16.16 values, formed in 64 bits and truncated toward zero.
constexpr int32_t fix_mul(int32_t a, int32_t b) {
    return int32_t((int64_t(a) * b) / FIX_ONE);
}
