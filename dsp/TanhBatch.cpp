#include "TanhBatch.h"

#include "DspMath.h"

namespace TVL
{

namespace
{

// Independent evaluations interleaved, one pair of doubles each: enough
// work in flight to hide the long dependency chain of one evaluation.
constexpr int pairsPerGroup = 4;
constexpr int groupWidth = pairsPerGroup * 2;

struct PairGroup
{
    DoublePair p[pairsPerGroup];

    PairGroup() = default;
    PairGroup (double x)
    {
        for (auto& pair : p)
            pair = DoublePair (x);
    }
};

template <typename Op>
PairGroup eachPair (const PairGroup& a, const PairGroup& b, Op op)
{
    PairGroup r;
    for (int i = 0; i < pairsPerGroup; ++i)
        r.p[i] = op (a.p[i], b.p[i]);
    return r;
}

PairGroup operator+ (const PairGroup& a, const PairGroup& b) { return eachPair (a, b, [] (DoublePair x, DoublePair y) { return x + y; }); }
PairGroup operator- (const PairGroup& a, const PairGroup& b) { return eachPair (a, b, [] (DoublePair x, DoublePair y) { return x - y; }); }
PairGroup operator* (const PairGroup& a, const PairGroup& b) { return eachPair (a, b, [] (DoublePair x, DoublePair y) { return x * y; }); }
PairGroup operator/ (const PairGroup& a, const PairGroup& b) { return eachPair (a, b, [] (DoublePair x, DoublePair y) { return x / y; }); }
PairGroup minOf (const PairGroup& a, const PairGroup& b) { return eachPair (a, b, [] (DoublePair x, DoublePair y) { return minOf (x, y); }); }
PairGroup withSignOf (const PairGroup& m, const PairGroup& s) { return eachPair (m, s, [] (DoublePair x, DoublePair y) { return withSignOf (x, y); }); }
PairGroup absOf (const PairGroup& x) { return eachPair (x, x, [] (DoublePair v, DoublePair) { return absOf (v); }); }
PairGroup pow2FromShifted (const PairGroup& x) { return eachPair (x, x, [] (DoublePair v, DoublePair) { return pow2FromShifted (v); }); }

PairGroup whenBelow (const PairGroup& x, const PairGroup& limit, const PairGroup& a, const PairGroup& b)
{
    PairGroup r;
    for (int i = 0; i < pairsPerGroup; ++i)
        r.p[i] = whenBelow (x.p[i], limit.p[i], a.p[i], b.p[i]);
    return r;
}

} // namespace

void tanhInPlaceSse2 (double* values, int count)
{
    int i = 0;
    for (; i + groupWidth <= count; i += groupWidth)
    {
        PairGroup g;
        for (int k = 0; k < pairsPerGroup; ++k)
            g.p[k] = DoublePair::load (values + i + 2 * k);
        g = tanhOf (g);
        for (int k = 0; k < pairsPerGroup; ++k)
            g.p[k].store (values + i + 2 * k);
    }
    for (; i < count; ++i)
        values[i] = tanhOf (values[i]);
}

void tanhInPlace (double* values, int count)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool useAvx2 = __builtin_cpu_supports ("avx2");
    if (useAvx2)
    {
        tanhInPlaceAvx2 (values, count);
        return;
    }
#endif
    tanhInPlaceSse2 (values, count);
}

} // namespace TVL
