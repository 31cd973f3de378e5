#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The fuzzer's bytes read front to back, so a seed reads as the frames it holds; past the end
// every read gives zeros.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    // n bytes, or what is left when fewer.
    std::vector<uint8_t> bytes(size_t n)
    {
        const size_t k = std::min(n, size_t(end_ - p_));
        std::vector<uint8_t> out(p_, p_ + k);
        p_ += k;
        return out;
    }
    std::vector<uint8_t> rest() { return bytes(size_t(end_ - p_)); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// A broken promise of the code under test: reported and stopped, so the fuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                    \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)
