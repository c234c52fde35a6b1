#pragma once

namespace TVL
{

// Several registers of doubles that go through every operation together:
// the channels of a channel group, the smoothed values of one sample, or
// independent tanh evaluations interleaved so that the long dependency chain
// of one evaluation does not idle the floating-point units. Each lane is
// computed exactly as a plain double would be (IEEE double, round to
// nearest, no fused multiply-add), so every register width gives the same
// bits.
//
// Traits gives the register type, its width in doubles and its operations
// (LaneTraits.h for scalars and SSE2 pairs; the wider ones in their
// instruction set's file). Every function here is a template over Traits,
// and every Traits is a type of one file only, so each instruction set's
// file compiles its own copies and no copy built for AVX2 can stand in for
// one that a processor without it runs. That is also why it includes
// nothing.
template <typename Traits, int registerCount>
struct LaneGroup
{
    using Register = typename Traits::Register;
    static constexpr int width = registerCount * Traits::width;
    static_assert (width <= 64);

    // The lane mask (belowLanes) with every lane's bit set.
    static constexpr unsigned long long everyLane = width == 64 ? ~0ull : (1ull << width) - 1;

    Register r[registerCount];

    LaneGroup() = default;

    LaneGroup (double x)
    {
        for (auto& reg : r)
            reg = Traits::broadcast (x);
    }

    static LaneGroup load (const double* p)
    {
        LaneGroup g;
        for (int i = 0; i < registerCount; ++i)
            g.r[i] = Traits::load (p + i * Traits::width);
        return g;
    }

    void store (double* p) const
    {
        for (int i = 0; i < registerCount; ++i)
            Traits::store (p + i * Traits::width, r[i]);
    }
};

// op applied register by register to the groups given.
template <typename Op, typename T, int n, typename... Rest>
LaneGroup<T, n> eachRegister (Op op, const LaneGroup<T, n>& first, const Rest&... rest)
{
    LaneGroup<T, n> g;
    for (int i = 0; i < n; ++i)
        g.r[i] = op (first.r[i], rest.r[i]...);
    return g;
}

template <typename T, int n>
LaneGroup<T, n> operator+ (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (T::add, a, b); }

template <typename T, int n>
LaneGroup<T, n> operator- (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (T::sub, a, b); }

template <typename T, int n>
LaneGroup<T, n> operator* (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (T::mul, a, b); }

template <typename T, int n>
LaneGroup<T, n> operator/ (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (T::div, a, b); }

// std::min semantics: the first argument unless the second is less, so a NaN
// first argument is kept.
template <typename T, int n>
LaneGroup<T, n> minOf (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (T::min, a, b); }

// std::max semantics: the first argument unless the second is greater.
template <typename T, int n>
LaneGroup<T, n> maxOf (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (T::max, a, b); }

template <typename T, int n>
LaneGroup<T, n> absOf (const LaneGroup<T, n>& x) { return eachRegister (T::abs, x); }

// The sign of s on the magnitude of m (m must be positive or NaN).
template <typename T, int n>
LaneGroup<T, n> withSignOf (const LaneGroup<T, n>& m, const LaneGroup<T, n>& s) { return eachRegister (T::withSignOf, m, s); }

// a where x < limit, otherwise b (also for NaN).
template <typename T, int n>
LaneGroup<T, n> whenBelow (const LaneGroup<T, n>& x, const LaneGroup<T, n>& limit,
                           const LaneGroup<T, n>& a, const LaneGroup<T, n>& b)
{
    return eachRegister (T::whenBelow, x, limit, a, b);
}

// a where x > y, otherwise b (also for NaN).
template <typename T, int n>
LaneGroup<T, n> whenGreater (const LaneGroup<T, n>& x, const LaneGroup<T, n>& y,
                             const LaneGroup<T, n>& a, const LaneGroup<T, n>& b)
{
    return eachRegister (T::whenGreater, x, y, a, b);
}

// Bit i set where lane i of x is below limit (NaN is not below).
template <typename T, int n>
unsigned long long belowLanes (const LaneGroup<T, n>& x, const LaneGroup<T, n>& limit)
{
    unsigned long long lanes = 0;
    for (int i = 0; i < n; ++i)
        lanes |= static_cast<unsigned long long> (T::belowMask (x.r[i], limit.r[i])) << (i * T::width);
    return lanes;
}

// 2^k for the integer k that shifted holds in its low mantissa bits
// (shifted = k + 1.5 * 2^52), for -1022 <= k <= 1023.
template <typename T, int n>
LaneGroup<T, n> pow2FromShifted (const LaneGroup<T, n>& shifted) { return eachRegister (T::pow2FromShifted, shifted); }

// Applies kernel to count doubles in place; a tail shorter than one group
// goes through a group padded with copies of its last value.
template <typename Group, typename Kernel>
void applyInPlace (double* values, int count, Kernel kernel)
{
    int i = 0;
    for (; i + Group::width <= count; i += Group::width)
        kernel (Group::load (values + i)).store (values + i);
    if (i < count)
    {
        double tail[Group::width];
        for (int k = 0; k < Group::width; ++k)
            tail[k] = values[i + (k < count - i ? k : count - i - 1)];
        kernel (Group::load (tail)).store (tail);
        for (int k = 0; i + k < count; ++k)
            values[i + k] = tail[k];
    }
}

} // namespace TVL
