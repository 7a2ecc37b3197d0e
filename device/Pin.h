#pragma once
// A pin of the PIC16F877's five ports, named by its port and bit.

#include <array>
#include <cstdint>

namespace vireo::sim {

enum class Port : std::uint8_t { A, B, C, D, E };

inline constexpr int kPortCount = 5;
// The bits each port has: RA0–RA5, RB0–RB7, RC0–RC7, RD0–RD7, RE0–RE2.
inline constexpr std::array<std::uint8_t, kPortCount> kPortPins = {0x3F, 0xFF, 0xFF, 0xFF, 0x07};

struct Pin {
    Port port;
    int bit;
    friend constexpr bool operator==(Pin, Pin) = default;
};

} // namespace vireo::sim
