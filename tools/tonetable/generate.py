#!/usr/bin/env python3
"""Generates dsp/ToneTable.cpp: one loop of 1385 values for the sustain tone,
and the tone's 97 semitone pitch ratios.

The loop is a sum of harmonics 1 to 10 with the prescribed low-harmonic
amplitudes, fitted by Gauss-Newton least squares so that it passes through
the fixed entries, has its extremes at the fixed places and crosses zero
between the fixed neighbours; smooth detail in harmonics 11 to 24 and a
small high-frequency ripple (kept away from the fixed places) sit on top.
The fixed entries are then written exactly (their surroundings bent towards
them), entries whose sign disagrees with the fixed zero crossings are pulled
to a small value of the right sign, and the ripple amplitude is bisected for
the number of local extremes.

The semitone ratios are 2^(s / 12.0) for s = 0 to 96 (s / 12.0 rounded to
double first, as the DSP computes it), evaluated with 60-digit decimals and
rounded once to double, so every build plays the same bits whatever its C
library's exp2 rounds to.

Plain Python 3 (standard library only); deterministic. Usage:
    generate.py [OUTPUT]      write the table source (default: stdout)
    generate.py --check FILE  exit 1 unless FILE is what this would write
"""

import decimal
import math
import sys

N = 1385

FIXED = {
    0: 0.0128895501, 1: 0.0392673202, 2: 0.0637706071, 3: 0.0873704255, 4: 0.1123117581,
    1380: -0.1183057055, 1381: -0.1103058681, 1382: -0.0925485119, 1383: -0.0726647973, 1384: -0.0526368953,
    103: 0.8752683997,    # the maximum
    1140: -0.9390335083,  # the minimum
}
MAXIMUM_AT, MINIMUM_AT = 103, 1140

# The sign changes after each of these entries (1384 wraps to 0); the loop
# starts positive.
SIGN_CHANGES_AFTER = [201, 206, 209, 293, 486, 681, 990, 1384]

HARMONIC_AMPLITUDES = [0.237, 0.421, 0.296, 0.206, 0.349]
MEAN = -0.0141
RMS = 0.5069
SHARE_1_TO_5 = 0.945
SHARE_1_TO_10 = 0.984
LOCAL_EXTREMES = 298

BASE_HARMONICS = 10
DETAIL_HARMONICS = range(11, 25)
RIPPLE_HARMONICS = range(160, 230, 3)
PLACES = 10


class Lcg:
    """Small deterministic generator, so the output never depends on Python's random module."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 11) / float(1 << 53)


def required_sign(n):
    """+1 or -1: the sign that entry n must have."""
    changes = sum(1 for c in SIGN_CHANGES_AFTER if c < n)
    return 1 if changes % 2 == 0 else -1


# The three sign changes after 201, 206 and 209 lie too close together for a
# smooth curve: there the smooth part stays near zero and the signs are
# written afterwards.
NEAR_ZERO = range(200, 212)


def zero_crossings():
    """Where the smooth part crosses zero: midway across each single sign change."""
    return [c + 0.5 for c in SIGN_CHANGES_AFTER if c + 1 not in NEAR_ZERO]


def harmonic_sum(coefficients, n):
    """coefficients: {k: (cos, sin)}, value at the (possibly fractional) position n."""
    total = 0.0
    for k, (c, s) in coefficients.items():
        angle = 2.0 * math.pi * k * n / N
        total += c * math.cos(angle) + s * math.sin(angle)
    return total


def dft(values, k):
    """Cosine and sine coefficients of harmonic k (amplitude = hypot)."""
    c = s = 0.0
    for n, v in enumerate(values):
        angle = 2.0 * math.pi * k * n / N
        c += v * math.cos(angle)
        s += v * math.sin(angle)
    return 2.0 * c / N, 2.0 * s / N


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting."""
    size = len(vector)
    a = [row[:] + [vector[i]] for i, row in enumerate(matrix)]
    for col in range(size):
        pivot = max(range(col, size), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(col + 1, size):
            f = a[r][col] / a[col][col]
            for c in range(col, size + 1):
                a[r][c] -= f * a[col][c]
    x = [0.0] * size
    for r in range(size - 1, -1, -1):
        x[r] = (a[r][size] - sum(a[r][c] * x[c] for c in range(r + 1, size))) / a[r][r]
    return x


def detail_and_ripple(seed):
    """Smooth detail (harmonics 11 to 24) and unit-amplitude ripple, as tables."""
    rng = Lcg(seed)
    detail = {}
    for k in DETAIL_HARMONICS:
        phase = 2.0 * math.pi * rng.next()
        amplitude = 1.0 / k
        detail[k] = (amplitude * math.cos(phase), amplitude * math.sin(phase))
    detail_table = [harmonic_sum(detail, n) for n in range(N)]

    ripple = {}
    for k in RIPPLE_HARMONICS:
        phase = 2.0 * math.pi * rng.next()
        ripple[k] = (math.cos(phase), math.sin(phase))
    raw = [harmonic_sum(ripple, n) for n in range(N)]
    peak = max(abs(v) for v in raw)

    # Keep the ripple away from the fixed entries, extremes and zero
    # crossings, so that it adds no sign change and no rival extreme.
    quiet = list(FIXED) + zero_crossings() + [1384.5]
    def window(n):
        distance = min(min(abs(n - q), N - abs(n - q)) for q in quiet)
        return 0.0 if distance < 6 else min(1.0, (distance - 6) / 10.0)
    ripple_table = [raw[n] / peak * window(n) for n in range(N)]
    return detail_table, ripple_table


def fit_base(extra, extra_slope, seed):
    """Harmonics 0 to 10 so that base + extra meets the fixed points and spectrum."""
    # Unknowns: dc, then (cos, sin) of harmonics 1..10.
    size = 1 + 2 * BASE_HARMONICS
    low = [dft(extra, k) for k in range(1, BASE_HARMONICS + 1)]
    extra_mean = sum(extra) / N
    ac_energy = RMS * RMS - MEAN * MEAN
    band_6_to_10 = (SHARE_1_TO_10 - SHARE_1_TO_5) * ac_energy

    def value_row(n):
        row = [1.0]
        for k in range(1, BASE_HARMONICS + 1):
            angle = 2.0 * math.pi * k * n / N
            row += [math.cos(angle), math.sin(angle)]
        return row

    def slope_row(n):
        row = [0.0]
        for k in range(1, BASE_HARMONICS + 1):
            w = 2.0 * math.pi * k / N
            row += [-w * math.sin(w * n), w * math.cos(w * n)]
        return row

    linear = []   # (row, target, weight)
    # The entries at the loop's ends meet across a step that no sum of low
    # harmonics can follow; the smooth part is only led near them and the
    # exact values are written afterwards.
    for n, v in FIXED.items():
        weight = 300.0 if n in (MAXIMUM_AT, MINIMUM_AT) else 3.0
        linear.append((value_row(n), v - extra[n], weight))
    for n in (MAXIMUM_AT, MINIMUM_AT):
        linear.append((slope_row(n), -extra_slope(n), 3000.0))
    for z in zero_crossings():
        linear.append((value_row(z), -extra_value_at(extra, z), 30.0))
    dc_row = [1.0] + [0.0] * (size - 1)
    linear.append((dc_row, MEAN - extra_mean, 1000.0))

    rng = Lcg(seed)
    x = [MEAN] + [0.0] * (size - 1)
    for k in range(1, BASE_HARMONICS + 1):
        amplitude = HARMONIC_AMPLITUDES[k - 1] if k <= 5 else math.sqrt(2.0 * band_6_to_10 / 5.0)
        phase = 2.0 * math.pi * rng.next()
        x[2 * k - 1] = amplitude * math.cos(phase)
        x[2 * k] = amplitude * math.sin(phase)

    basis = [value_row(n) for n in range(N)]
    top, bottom = FIXED[MAXIMUM_AT], FIXED[MINIMUM_AT]
    extreme_margin, sign_margin, near_zero_limit = 0.03, 0.004, 0.01
    # Around each extreme its own peak shape rules (slope zero at the entry).
    rival = [n for n in range(N) if min(abs(n - MAXIMUM_AT), abs(n - MINIMUM_AT)) > 30]

    def residuals_and_jacobian(x):
        rows, res = [], []
        for row, target, weight in linear:
            res.append(weight * (sum(r * v for r, v in zip(row, x)) - target))
            rows.append([weight * r for r in row])

        # One-sided terms, present only where violated: no rival extremes,
        # the required sign everywhere, near zero where the signs flip fast.
        weight = 30.0
        for n in range(N):
            if n in FIXED:
                continue
            b = basis[n]
            v = sum(r * c for r, c in zip(b, x)) + extra[n]
            if n in rival and v > top - extreme_margin:
                res.append(weight * (v - (top - extreme_margin)))
                rows.append([weight * r for r in b])
            elif n in rival and v < bottom + extreme_margin:
                res.append(weight * ((bottom + extreme_margin) - v))
                rows.append([-weight * r for r in b])
            if n in NEAR_ZERO:
                if abs(v) > near_zero_limit:
                    sign = 1.0 if v > 0 else -1.0
                    res.append(weight * (abs(v) - near_zero_limit))
                    rows.append([sign * weight * r for r in b])
            else:
                sign = required_sign(n)
                distance = min(min(abs(n - z), N - abs(n - z)) for z in zero_crossings())
                if distance > 0.5 and sign * v < sign_margin:
                    res.append(weight * (sign_margin - sign * v))
                    rows.append([-sign * weight * r for r in b])
        band = 0.0
        band_row = [0.0] * size
        for k in range(1, BASE_HARMONICS + 1):
            c = x[2 * k - 1] + low[k - 1][0]
            s = x[2 * k] + low[k - 1][1]
            if k <= 5:
                amplitude = math.hypot(c, s)
                row = [0.0] * size
                row[2 * k - 1] = c / amplitude
                row[2 * k] = s / amplitude
                weight = 100.0
                res.append(weight * (amplitude - HARMONIC_AMPLITUDES[k - 1]))
                rows.append([weight * r for r in row])
            else:
                band += 0.5 * (c * c + s * s)
                band_row[2 * k - 1] = c
                band_row[2 * k] = s
        weight = 500.0
        res.append(weight * (band - band_6_to_10))
        rows.append([weight * r for r in band_row])
        return res, rows

    # Levenberg-Marquardt: a step is taken only when it lowers the cost.
    def cost_of(x):
        return sum(r * r for r in residuals_and_jacobian(x)[0])

    damping = 1.0
    cost = cost_of(x)
    for _ in range(300):
        res, rows = residuals_and_jacobian(x)
        jtj = [[sum(rows[i][a] * rows[i][b] for i in range(len(rows))) for b in range(size)] for a in range(size)]
        jtr = [sum(rows[i][a] * res[i] for i in range(len(rows))) for a in range(size)]
        while damping < 1e12:
            damped = [row[:] for row in jtj]
            for a in range(size):
                damped[a][a] += damping * (1.0 + jtj[a][a])
            step = solve(damped, [-v for v in jtr])
            trial = [v + d for v, d in zip(x, step)]
            trial_cost = cost_of(trial)
            if trial_cost < cost:
                improvement = cost - trial_cost
                x, cost = trial, trial_cost
                damping = max(damping * 0.3, 1e-9)
                break
            damping *= 10.0
        else:
            break
        if improvement < 1e-12 * (1.0 + cost):
            break

    base = {0: (x[0], 0.0)}
    for k in range(1, BASE_HARMONICS + 1):
        base[k] = (x[2 * k - 1], x[2 * k])
    return base, cost


def extra_value_at(extra, z):
    """Linear interpolation of a table at a fractional position."""
    i = int(math.floor(z))
    f = z - i
    return extra[i % N] * (1.0 - f) + extra[(i + 1) % N] * f


def local_extremes(table):
    count = 0
    for n in range(N):
        before = table[n] - table[n - 1]
        after = table[(n + 1) % N] - table[n]
        if before * after < 0.0:
            count += 1
    return count


# The fixed entries form three runs: the loop's seam and the two extremes.
FIXED_RUNS = [list(range(1380, 1385)) + list(range(0, 5)), [MAXIMUM_AT], [MINIMUM_AT]]
BLEND_LENGTH = 30


def blend_fixed(table):
    """Writes the fixed entries and bends each run's surroundings towards them.

    Outside a run the correction of its end entry fades with a raised cosine
    over BLEND_LENGTH entries, so no step appears next to a fixed entry.
    """
    table = table[:]
    for run in FIXED_RUNS:
        first, last = run[0], run[-1]
        for d in range(1, BLEND_LENGTH):
            fade = 0.5 + 0.5 * math.cos(math.pi * d / BLEND_LENGTH)
            table[(first - d) % N] += (FIXED[first] - table[first]) * fade
            table[(last + d) % N] += (FIXED[last] - table[last]) * fade
        for n in run:
            table[n] = FIXED[n]
    return table


def finish(smooth, ripple, amplitude):
    table = blend_fixed([s + amplitude * r for s, r in zip(smooth, ripple)])
    for n in range(N):
        sign = required_sign(n)
        if table[n] * sign < 1e-4:
            table[n] = sign * (1e-4 + 1e-4 * (n % 3))
    # Nothing may reach the extremes' values (a safety net; the fit keeps
    # every other entry well inside).
    top, bottom = FIXED[MAXIMUM_AT], FIXED[MINIMUM_AT]
    for n in range(N):
        if n not in FIXED:
            table[n] = min(max(table[n], bottom + 1e-9), top - 1e-9)
    return [round(v, PLACES) for v in table]


def build():
    detail_unit, ripple = detail_and_ripple(seed=20270101)
    ac_energy = RMS * RMS - MEAN * MEAN
    detail_power = 0.5 * sum((1.0 / k) ** 2 for k in DETAIL_HARMONICS)
    detail_scale = math.sqrt(0.9 * (1.0 - SHARE_1_TO_10) * ac_energy / detail_power)
    detail = [detail_scale * v for v in detail_unit]

    def detail_slope(n):
        return (detail[(n + 1) % N] - detail[n - 1]) * 0.5

    best = None
    for seed in range(1, 4):
        base, cost = fit_base(detail, detail_slope, seed)
        if best is None or cost < best[1]:
            best = (base, cost)
    base = best[0]
    smooth = [harmonic_sum(base, n) + d for n, d in enumerate(detail)]

    low, high = 0.0, 0.05
    for _ in range(40):
        middle = 0.5 * (low + high)
        if local_extremes(finish(smooth, ripple, middle)) < LOCAL_EXTREMES:
            low = middle
        else:
            high = middle
    return finish(smooth, ripple, high)


def report(table):
    mean = sum(table) / N
    rms = math.sqrt(sum(v * v for v in table) / N)
    ac = rms * rms - mean * mean
    powers = [0.5 * (c * c + s * s) for c, s in (dft(table, k) for k in range(1, 11))]
    amplitudes = [math.sqrt(2.0 * p) for p in powers[:5]]
    steps = max(abs(table[(n + 1) % N] - table[n]) for n in range(N))
    changes = [n for n in range(N) if (table[n] > 0) != (table[(n + 1) % N] > 0)]
    lines = [
        "amplitudes 1-5: " + ", ".join("%.4f" % a for a in amplitudes),
        "share 1-5 %.4f, 1-10 %.4f" % (sum(powers[:5]) / ac, sum(powers) / ac),
        "mean %.5f, rms %.5f" % (mean, rms),
        "min %.10f at %d, max %.10f at %d" % (min(table), table.index(min(table)), max(table), table.index(max(table))),
        "sign changes after %s" % changes,
        "local extremes %d, largest step %.4f" % (local_extremes(table), steps),
    ]
    return "\n".join(lines)


SEMITONES = 97


def semitone_ratios():
    context = decimal.Context(prec=60)
    ln2 = context.ln(decimal.Decimal(2))
    return [float(context.exp(context.multiply(decimal.Decimal(s / 12.0), ln2))) for s in range(SEMITONES)]


def source(table):
    out = [
        "// Generated by tools/tonetable/generate.py; edit the generator, not this file.",
        "#include \"ToneTable.h\"",
        "",
        "namespace TVL",
        "{",
        "",
        "const double toneTable[toneTableSize] = {",
    ]
    for i in range(0, N, 5):
        out.append("    " + ", ".join(("%." + str(PLACES) + "f") % v for v in table[i:i + 5]) + ",")
    out += ["};", "", "const double semitoneRatios[semitoneCount] = {"]
    ratios = [repr(r) for r in semitone_ratios()]
    for i in range(0, SEMITONES, 4):
        out.append("    " + ", ".join(ratios[i:i + 4]) + ",")
    out += ["};", "", "} // namespace TVL", ""]
    return "\n".join(out)


def main(argv):
    table = build()
    text = source(table)
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            return 0 if f.read() == text else 1
    sys.stderr.write(report(table) + "\n")
    if len(argv) == 2:
        with open(argv[1], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
