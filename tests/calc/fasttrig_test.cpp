#include "calc/fasttrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace zyn {
namespace {

// Within 2 ulp of 1, absolute: the house and nutation formulas need no more.
constexpr long double kAbsolute = 4.5e-16L;

TEST(FastTrig, SinCosAgreeWithExtendedLibmInEveryQuadrant) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> anywhere(-40, 40);
    std::vector<double> xs{0.0, -0.0, 1e-300, 0.7853981633974483, 0.7853981633974484};
    for (int i = 0; i < 50000; ++i) xs.push_back(anywhere(random));
    // Either side of the quadrant boundaries, where the reduction switches.
    for (int q = -24; q <= 24; ++q)
        for (int j = -3; j <= 3; ++j) xs.push_back(q * 1.5707963267948966 + j * 1e-9);
    for (double x : xs) {
        const SinCosD f = FastSinCos(x);
        const long double xl = x;
        ASSERT_NEAR(f.sin, std::sin(xl), kAbsolute) << x;
        ASSERT_NEAR(f.cos, std::cos(xl), kAbsolute) << x;
    }
    // Beyond the quick reduction, and not finite: as libm.
    EXPECT_EQ(FastSinCos(1e7).sin, std::sin(1e7));
    EXPECT_EQ(FastSinCos(-3e5).cos, std::cos(-3e5));
    EXPECT_TRUE(std::isnan(FastSinCos(std::numeric_limits<double>::infinity()).sin));
    EXPECT_TRUE(std::isnan(FastSinCos(std::nan("")).cos));
}

TEST(FastTrig, Atan2AgreesWithExtendedLibmInEveryOctant) {
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 50000; ++i) {
        // Ratios from 1e-4 to 1e4 cross every branch of the reduction.
        const double y = unit(random) * std::pow(10.0, static_cast<int>(random() % 5) - 2);
        const double x = unit(random) * std::pow(10.0, static_cast<int>(random() % 5) - 2);
        ASSERT_NEAR(FastAtan2(y, x), std::atan2(static_cast<long double>(y), x), 2 * kAbsolute)
            << y << ", " << x;
    }
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double y, x, expected;
    };
    const double pi = 3.141592653589793;
    for (const Case& c : {Case{0, 0, 0}, Case{0, -1, pi}, Case{1, 0, pi / 2}, Case{-1, 0, -pi / 2},
                          Case{1, 1, pi / 4}, Case{-1, -1, -3 * pi / 4}, Case{1, inf, 0},
                          Case{inf, 1, pi / 2}, Case{inf, -inf, 3 * pi / 4}})
        EXPECT_DOUBLE_EQ(FastAtan2(c.y, c.x), c.expected) << c.y << ", " << c.x;
    // Near the largest doubles the reduction's sums would overflow.
    for (double big : {1e300, 1e307, 1.7e308})
        for (double ratio : {0.3, 0.5, 0.9, 1.0})
            EXPECT_NEAR(FastAtan2(-big * ratio, big), std::atan2(-big * ratio, big), 2 * kAbsolute)
                << big << " " << ratio;
    EXPECT_TRUE(std::isnan(FastAtan2(std::nan(""), 1)));
    EXPECT_TRUE(std::isnan(FastAtan2(1, std::nan(""))));
}

} // namespace
} // namespace zyn
