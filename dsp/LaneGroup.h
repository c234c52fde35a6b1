#pragma once

namespace TVL
{

// Several vector registers of doubles that go through every operation
// together: independent tanh evaluations interleaved, so that the long
// dependency chain of one evaluation does not idle the floating-point units.
// Traits gives the register type, its width in doubles and its operations;
// each instruction set's file supplies its own (and compiles this header for
// that instruction set), which is why it includes nothing.
template <typename Traits, int registerCount>
struct LaneGroup
{
    using Register = typename Traits::Register;
    static constexpr int width = registerCount * Traits::width;

    Register r[static_cast<unsigned> (registerCount)];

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

template <typename T, int n, typename Op>
LaneGroup<T, n> eachRegister (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b, Op op)
{
    LaneGroup<T, n> g;
    for (int i = 0; i < n; ++i)
        g.r[i] = op (a.r[i], b.r[i]);
    return g;
}

template <typename T, int n>
LaneGroup<T, n> operator+ (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (a, b, T::add); }

template <typename T, int n>
LaneGroup<T, n> operator- (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (a, b, T::sub); }

template <typename T, int n>
LaneGroup<T, n> operator* (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (a, b, T::mul); }

template <typename T, int n>
LaneGroup<T, n> operator/ (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (a, b, T::div); }

template <typename T, int n>
LaneGroup<T, n> minOf (const LaneGroup<T, n>& a, const LaneGroup<T, n>& b) { return eachRegister (a, b, T::min); }

template <typename T, int n>
LaneGroup<T, n> withSignOf (const LaneGroup<T, n>& m, const LaneGroup<T, n>& s) { return eachRegister (m, s, T::withSignOf); }

template <typename T, int n>
LaneGroup<T, n> absOf (const LaneGroup<T, n>& x)
{
    LaneGroup<T, n> g;
    for (int i = 0; i < n; ++i)
        g.r[i] = T::abs (x.r[i]);
    return g;
}

template <typename T, int n>
LaneGroup<T, n> pow2FromShifted (const LaneGroup<T, n>& x)
{
    LaneGroup<T, n> g;
    for (int i = 0; i < n; ++i)
        g.r[i] = T::pow2FromShifted (x.r[i]);
    return g;
}

template <typename T, int n>
LaneGroup<T, n> whenBelow (const LaneGroup<T, n>& x, const LaneGroup<T, n>& limit,
                           const LaneGroup<T, n>& a, const LaneGroup<T, n>& b)
{
    LaneGroup<T, n> g;
    for (int i = 0; i < n; ++i)
        g.r[i] = T::whenBelow (x.r[i], limit.r[i], a.r[i], b.r[i]);
    return g;
}

// Applies kernel (a tanhOf instantiation) to count doubles in place; a tail
// shorter than one group goes through a group padded with copies of its
// last value.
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
