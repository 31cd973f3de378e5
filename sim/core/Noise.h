#pragma once
#include <cstddef>
#include <cstdint>

// The random bytes a babbling device streams (xorshift32): cheap, and the same run of bytes
// from the same start, so a test that fails under noise fails again.
class Noise {
public:
    void fill(uint8_t* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            out[i] = uint8_t(state_ >> 24);
        }
    }

private:
    uint32_t state_ = 0x2545F491u;
};
