// Inline double-precision sine, cosine and arc tangent for the house formulas
// and the nutation series, whose arguments are moderate (|x| of a few turns):
// a quick reduction by π/2 and the polynomial kernels of FreeBSD's msun
// (fdlibm), within about 1 ulp (absolute, for the sine and cosine near their
// zeros), at a fraction of the cost of a call into libm. Pure functions.
//
// The polynomial coefficients, the reduction constants and the ways the
// kernels sum their terms come from fdlibm's k_sin.c, k_cos.c, e_rem_pio2.c
// and s_atan.c:
//
// ====================================================
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunPro, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================
#pragma once

#include <cmath>

namespace zyn {

struct SinCosD {
    double sin = 0;
    double cos = 1;
};

// The angle a + b from the sines and cosines of a and b.
inline SinCosD Rotated(SinCosD a, SinCosD b) {
    return {a.sin * b.cos + a.cos * b.sin, a.cos * b.cos - a.sin * b.sin};
}

namespace fasttrig_detail {

// sin and cos of x + y on [−π/4, π/4], y the tail of x (|y| ≤ ulp(x) / 2):
// |sin x / x − polynomial| < 2^−58, |cos x − polynomial| < 2^−58.
inline SinCosD KernelSinCos(double x, double y) {
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double w = z * z;
    const double v = z * x;
    const double rs = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double rc = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double one = 1.0 - hz;
    return {x - ((z * (0.5 * y - v * rs) - y) - v * S1),
            one + (((1.0 - one) - hz) + (z * rc - x * y))};
}

// atan(n / d) for 0 ≤ n ≤ d, d > 0 (a result in [0, π/4]), with one
// division: n/d below 7/16 goes straight into the polynomial, larger ratios
// are first moved next to 1/2 or 1.
inline double AtanOfRatio(double n, double d) {
    constexpr double kAtanHalfHi = 4.63647609000806093515e-01;
    constexpr double kAtanHalfLo = 2.26987774529616870924e-17;
    constexpr double kAtanOneHi = 7.85398163397448278999e-01;
    constexpr double kAtanOneLo = 3.06161699786838301793e-17;
    constexpr double aT[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02,
    };
    double hi = 0;
    double lo = 0;
    double u = 0;
    if (n < 0.4375 * d) {
        u = n / d;
    } else if (n < 0.6875 * d) {
        // atan(1/2) + atan((2t − 1) / (2 + t)), t = n/d; 2n − d is exact.
        hi = kAtanHalfHi;
        lo = kAtanHalfLo;
        u = (2 * n - d) / (2 * d + n);
    } else {
        // atan(1) + atan((t − 1) / (t + 1)); n − d is exact.
        hi = kAtanOneHi;
        lo = kAtanOneLo;
        u = (n - d) / (n + d);
    }
    const double z = u * u;
    const double w = z * z;
    const double s1 =
        z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    return hi - ((u * (s1 + s2) - lo) - u);
}

} // namespace fasttrig_detail

// sin x and cos x. Arguments up to 1e5 in magnitude are reduced here by
// x − nπ/2 with π/2 split into 33 + 53 bits (n·π/2's first part and the
// difference are exact); larger, infinite and NaN arguments go to libm.
inline SinCosD FastSinCos(double x) {
    constexpr double kPiOver4 = 7.85398163397448278999e-01;
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kPiOver2Hi = 1.57079632673412561417e+00; // first 33 bits of π/2
    constexpr double kPiOver2Lo = 6.07710050650619224932e-11; // π/2 − kPiOver2Hi
    if (std::fabs(x) <= kPiOver4) return fasttrig_detail::KernelSinCos(x, 0.0);
    if (!(std::fabs(x) <= 1e5)) return {std::sin(x), std::cos(x)};
    // Nearest multiple of π/2 (the conversion truncates toward 0).
    const int quadrant = static_cast<int>(x * kTwoOverPi + (x < 0 ? -0.5 : 0.5));
    const auto n = static_cast<double>(quadrant);
    const double head = x - n * kPiOver2Hi;
    const double tail = n * kPiOver2Lo;
    const double r = head - tail;
    const SinCosD k = fasttrig_detail::KernelSinCos(r, (head - r) - tail);
    // Quadrant q: sin x = ±(q odd ? cos r : sin r), chosen without branches
    // (the quadrants of neighbouring calls do not follow a pattern).
    const double parts[2] = {k.sin, k.cos};
    constexpr double kSigns[2] = {1.0, -1.0};
    const int odd = quadrant & 1;
    return {kSigns[(quadrant >> 1) & 1] * parts[odd],
            kSigns[((quadrant + 1) >> 1) & 1] * parts[odd ^ 1]};
}

// atan2(y, x) in [−π, π]. Both arguments 0, arguments beyond 1e300 in
// magnitude, infinite and NaN ones go to libm; the sign of a zero y is not
// kept (atan2(−0, −1) is π).
inline double FastAtan2(double y, double x) {
    constexpr double kPiOver2Hi = 1.57079632679489655800e+00;
    constexpr double kPiOver2Lo = 6.12323399573676603587e-17;
    constexpr double kPiHi = 3.1415926535897931160e+00;
    constexpr double kPiLo = 1.2246467991473531772e-16;
    // The reduction adds and doubles its arguments: beyond this they could
    // overflow.
    constexpr double kLargest = 1e300;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double a = 0;
    if (ay <= ax) {
        if (!(ax <= kLargest) || ax == 0) return std::atan2(y, x);
        a = fasttrig_detail::AtanOfRatio(ay, ax);
    } else {
        if (!(ay <= kLargest)) return std::atan2(y, x);
        a = kPiOver2Hi - (fasttrig_detail::AtanOfRatio(ax, ay) - kPiOver2Lo);
    }
    if (x < 0) a = kPiHi - (a - kPiLo);
    return y < 0 ? -a : a;
}

} // namespace zyn
