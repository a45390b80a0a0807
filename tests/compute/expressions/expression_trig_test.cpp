// The expressions' own sine, cosine and tangent against the C library's over
// a dense table of arguments, and rows against single values bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "compute/expressions/expression_trig.h"

namespace trellion {
namespace {

// Distance in representable doubles; NaN and NaN are 0 apart.
std::int64_t ulpsApart(double a, double b) {
    // NaN has no place in the ordering below, so it is settled first. NaN against a number returns
    // the largest distance, which no limit in kFunctions can accept.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::int64_t>::max();
    }
    // Maps the bits to integers that rise with the value, so neighbouring doubles differ by 1 even
    // across zero. A negative double has its sign bit set and reads as a negative integer that
    // grows with magnitude; subtracting it from the minimum turns that round. For -0.0 the bits
    // are the minimum itself, giving 0 as for +0.0, and the smallest negative denormal gives -1.
    auto ordered = [](double d) {
        std::int64_t i;
        std::memcpy(&i, &d, sizeof i);
        return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Comparing bytes keeps 0.0 and -0.0 apart, which == would not. Two NaNs match whatever their
// payload, because == would call them different and memcmp would look at the payload.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

std::vector<double> argumentTable() {
    std::vector<double> xs;
    for (int j = -200000; j <= 200000; ++j) {
        xs.push_back(j * 5.0e-5);  // [-10, 10] densely
    }
    // A fixed seed, so a failure comes back at the same argument on the next run.
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> wide(-kTrigReducedBound, kTrigReducedBound);
    // Drawing the exponent evenly, not the value, gives tiny arguments as much weight as large
    // ones: magnitudes run from 2^-40 to 2^4, while an even draw over the wide range would hardly
    // ever land near zero.
    std::uniform_real_distribution<double> exponent(-40.0, 4.0);
    for (int j = 0; j < 200000; ++j) {
        xs.push_back(wide(random));
        xs.push_back(std::copysign(std::exp2(exponent(random)), j % 2 == 0 ? 1.0 : -1.0));
    }
    // The doubles nearest multiples of π/2 and their neighbours, where the
    // reduction cancels most: every one near the bound, a sample below it.
    const long last = static_cast<long>(kTrigReducedBound / M_PI_2);
    // The step is chosen afresh from each k: 1 within 20000 multiples of either end of the range,
    // 37 in between, which keeps the table to a workable size.
    for (long k = -last; k <= last; k += (std::labs(k) > last - 20000 ? 1 : 37)) {
        const double x = static_cast<double>(k) * M_PI_2;
        xs.push_back(x);
        xs.push_back(std::nextafter(x, HUGE_VAL));
        xs.push_back(std::nextafter(x, -HUGE_VAL));
    }
    return xs;
}

// One function under test in both its forms, with the library's to judge it by. The row form takes
// input, count and output; ulps is the greatest distance accepted, in the units of ulpsApart.
struct Function {
    const char* name;
    double (*ours)(double);
    void (*row)(const double*, int, double*);
    double (*library)(double);
    std::int64_t ulps;
};
const Function kFunctions[] = {
    {"sin", trigSin, trigSinRow, [](double x) { return std::sin(x); }, 1},
    {"cos", trigCos, trigCosRow, [](double x) { return std::cos(x); }, 1},
    {"tan", trigTan, trigTanRow, [](double x) { return std::tan(x); }, 2},
};

TEST(ExpressionTrigTest, WithinAnUlpOrTwoOfTheLibraryOverADenseTable) {
    const std::vector<double> xs = argumentTable();
    std::vector<double> values(xs.size());
    for (const Function& f : kFunctions) {
        // Only the row form is measured here. The single form is tied to it bit for bit by the
        // last test, so the limit carries over to it.
        f.row(xs.data(), static_cast<int>(xs.size()), values.data());
        std::int64_t worst = 0;
        double worstAt = 0.0;
        for (std::size_t j = 0; j < xs.size(); ++j) {
            const std::int64_t apart = ulpsApart(values[j], f.library(xs[j]));
            // Only a strictly greater distance replaces the worst one, so the report names the
            // first argument that reached it.
            if (apart > worst) {
                worst = apart;
                worstAt = xs[j];
            }
        }
        EXPECT_LE(worst, f.ulps) << f.name << " at x = " << worstAt;
    }
}

// Exact bits are asked for here, where the dense table allows an ulp or two. The arguments are
// zeros and tiny values, the first doubles past the reduction bound on either side, very large
// values, infinities and NaN.
TEST(ExpressionTrigTest, EdgeArgumentsGiveTheLibrarysValues) {
    const double denormal = std::numeric_limits<double>::denorm_min();
    const double smallest = std::numeric_limits<double>::min();
    const double edges[] = {0.0,
                            -0.0,
                            denormal,
                            -denormal,
                            smallest,
                            -3 * smallest,
                            1e-300,
                            std::nextafter(kTrigReducedBound, HUGE_VAL),
                            -std::nextafter(kTrigReducedBound, HUGE_VAL),
                            1e7,
                            1e22,
                            -1e300,
                            std::numeric_limits<double>::max(),
                            HUGE_VAL,
                            -HUGE_VAL,
                            std::numeric_limits<double>::quiet_NaN()};
    for (const Function& f : kFunctions) {
        for (const double x : edges) {
            // The sign of zero counts: the sine of -0.0 is -0.0. For the infinities both sides
            // have to give NaN.
            EXPECT_TRUE(sameBits(f.ours(x), f.library(x)))
                << f.name << "(" << x << ") = " << f.ours(x) << ", the library's "
                << f.library(x);
        }
    }
}

TEST(ExpressionTrigTest, RowsGiveTheBitsOfSingleValuesAtAnyLengthAndInPlace) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-30.0, 30.0);
    std::vector<double> xs(11);
    for (double& x : xs) {
        x = uniform(random);
    }
    xs[3] = 2e6;  // beyond the reduction, in the middle of a vector
    xs[6] = std::numeric_limits<double>::quiet_NaN();
    xs[9] = -HUGE_VAL;
    for (const Function& f : kFunctions) {
        for (int n = 0; n <= static_cast<int>(xs.size()); ++n) {
            // Moving the start by up to two elements shifts the special arguments to other places
            // in the row and changes where the row ends. At n = 11 only first = 0 fits, at n = 10
            // first is 0 or 1.
            for (int first = 0; first + n <= static_cast<int>(xs.size()) && first < 3; ++first) {
                // Filled with -7, which no sine or cosine can be, so an element left unwritten
                // shows up.
                std::vector<double> out(n, -7.0);
                f.row(xs.data() + first, n, out.data());
                std::vector<double> inPlace(xs.begin() + first, xs.begin() + first + n);
                // Input and output are the same buffer here: a row that read an element after
                // overwriting it would differ from the single value, which is taken from the
                // untouched xs.
                f.row(inPlace.data(), n, inPlace.data());
                for (int j = 0; j < n; ++j) {
                    const double one = f.ours(xs[first + j]);
                    EXPECT_TRUE(sameBits(out[j], one)) << f.name << " n = " << n << " j = " << j;
                    EXPECT_TRUE(sameBits(inPlace[j], one)) << f.name << " in place, n = " << n;
                }
            }
        }
    }
}

}  // namespace
}  // namespace trellion
