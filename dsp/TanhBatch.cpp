/*
 * Replaces doubles by their tanh through one function pointer, set while the library loads from
 * what the processor reports. The SSE2 form is built here: a traits type over DoublePair turns
 * LaneGroup into a group of pairs, and applyInPlace runs tanhOf on such groups. The wider forms
 * share its signature, so the pointer can hold whichever is chosen.
 */
#include "TanhBatch.h"

#include "DspMath.h"
#include "LaneGroup.h"

namespace TVL
{

namespace
{

struct PairTraits
{
    using Register = DoublePair;
    static constexpr int width = 2;

    static DoublePair broadcast (double x) { return DoublePair (x); }
    static DoublePair load (const double* p) { return DoublePair::load (p); }
    static void store (double* p, DoublePair v) { v.store (p); }
    static DoublePair add (DoublePair a, DoublePair b) { return a + b; }
    static DoublePair sub (DoublePair a, DoublePair b) { return a - b; }
    static DoublePair mul (DoublePair a, DoublePair b) { return a * b; }
    static DoublePair div (DoublePair a, DoublePair b) { return a / b; }
    static DoublePair min (DoublePair a, DoublePair b) { return minOf (a, b); }
    static DoublePair abs (DoublePair x) { return absOf (x); }
    // The TVL:: is needed: unqualified, the name would find this member first and the function
    // would call itself without end.
    static DoublePair withSignOf (DoublePair m, DoublePair s) { return TVL::withSignOf (m, s); }
    static DoublePair pow2FromShifted (DoublePair s) { return TVL::pow2FromShifted (s); }
    static DoublePair whenBelow (DoublePair x, DoublePair limit, DoublePair a, DoublePair b) { return TVL::whenBelow (x, limit, a, b); }
};

// Eight pairs measured fastest here (four are a tenth slower).
using PairGroup = LaneGroup<PairTraits, 8>;

} // namespace

void tanhInPlaceSse2 (double* values, int count)
{
    applyInPlace<PairGroup> (values, count, [] (const PairGroup& g) { return tanhOf (g); });
}

namespace
{

using TanhForm = void (*) (double*, int);

TanhForm widestForm()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    // Tested first, because a processor with AVX-512F normally reports AVX2 too and would
    // otherwise stop at the narrower form.
    if (__builtin_cpu_supports ("avx512f"))
        return tanhInPlaceAvx512;
    if (__builtin_cpu_supports ("avx2"))
        return tanhInPlaceAvx2;
#endif
    return tanhInPlaceSse2;
}

// Chosen while the library loads, so that the audio thread never meets a
// guarded first-time initialisation.
const TanhForm chosenForm = widestForm();

} // namespace

void tanhInPlace (double* values, int count)
{
    // The pointer may be null until this file's static initialisers have run, so those of other
    // files must not call this.
    chosenForm (values, count);
}

} // namespace TVL
