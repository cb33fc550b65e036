#include "analysis/LineFit.h"
#include "analysis/StudentT.h"
#include "common/KvError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Samples = std::vector<std::pair<double, double>>;

LineFitResult fitOf(const Samples &samples, int repeats = 1)
{
    LineFit fit;
    for (int r = 0; r < repeats; ++r)
        for (const auto &[x, y] : samples)
            fit.add(x, y);
    return fit.result();
}

// Agreement to a number of significant digits, as reference data sets are judged.
::testing::AssertionResult agreesTo(double actual, double expected, double relative)
{
    const double error = std::fabs(actual - expected);
    if (error <= relative * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << error / std::fabs(expected)
                                         << " relative";
}

TEST(LineFit, ThreeSamplesOnALine)
{
    const LineFitResult fit = fitOf({{1, 10}, {2, 20}, {3, 30}});
    ASSERT_TRUE(fit.success);
    EXPECT_DOUBLE_EQ(fit.slope, 10.0);
    EXPECT_NEAR(fit.intercept, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(fit.average, 20.0);
}

TEST(LineFit, TimesThatSumToZeroStillGiveTheLine)
{
    // A range placed evenly around the trigger: the record times add up to 0.
    const LineFitResult fit = fitOf({{-0.002, 4.0}, {-0.001, 5.0}, {0.0, 6.0}, {0.001, 7.0}, {0.002, 8.0}});
    ASSERT_TRUE(fit.success);
    EXPECT_TRUE(agreesTo(fit.slope, 1000.0, 1e-13));
    EXPECT_DOUBLE_EQ(fit.intercept, 6.0);
    EXPECT_DOUBLE_EQ(fit.average, 6.0);
}

TEST(LineFit, FailsWithoutTwoDifferentTimes)
{
    Samples manyAtOneTime;
    for (int i = 0; i < 300; ++i) // several blocks
        manyAtOneTime.push_back({1e9 + 0.001, double(i)});
    const std::vector<std::pair<const char *, Samples>> cases = {
        {"no sample", {}},
        {"one sample", {{5.0, 1.0}}},
        {"two samples at one time", {{5.0, 1.0}, {5.0, 2.0}}},
        {"many samples at one time", manyAtOneTime},
    };
    for (const auto &[name, samples] : cases) {
        const LineFitResult fit = fitOf(samples);
        EXPECT_FALSE(fit.success) << name;
        EXPECT_EQ(fit.slope, 0.0) << name;
        EXPECT_EQ(fit.intercept, 0.0) << name;
        EXPECT_EQ(fit.average, 0.0) << name;
    }
}

// NIST StRD Norris (linear regression, lower difficulty): 36 observations and
// the certified estimates of intercept and slope.
const Samples kNorris = {
    {0.2, 0.1},     {337.4, 338.8}, {118.2, 118.1}, {884.6, 888.0}, {10.1, 9.2},    {226.5, 228.1},
    {666.3, 668.5}, {996.3, 998.5}, {448.6, 449.1}, {777.0, 778.9}, {558.2, 559.2}, {0.4, 0.3},
    {0.6, 0.1},     {775.5, 778.1}, {666.9, 668.8}, {338.0, 339.3}, {447.5, 448.9}, {11.6, 10.8},
    {556.0, 557.7}, {228.1, 228.3}, {995.8, 998.0}, {887.6, 888.8}, {120.2, 119.6}, {0.3, 0.3},
    {0.3, 0.6},     {556.8, 557.6}, {339.1, 339.3}, {887.2, 888.0}, {999.0, 998.5}, {779.0, 778.9},
    {11.1, 10.2},   {118.3, 117.6}, {229.2, 228.9}, {669.1, 668.4}, {448.9, 449.2}, {0.5, 0.2},
};
constexpr double kNorrisSlope = 1.00211681802045;
constexpr double kNorrisIntercept = -0.262323073774029;
constexpr double kNorrisMeanY = 419.8027777777778;

TEST(LineFit, NorrisReferenceData)
{
    // Fed three times over, the same line must come out of several merged blocks.
    for (int repeats : {1, 3}) {
        const LineFitResult fit = fitOf(kNorris, repeats);
        ASSERT_TRUE(fit.success) << repeats;
        EXPECT_TRUE(agreesTo(fit.slope, kNorrisSlope, 1e-12)) << repeats;
        EXPECT_TRUE(agreesTo(fit.intercept, kNorrisIntercept, 1e-10)) << repeats;
        EXPECT_TRUE(agreesTo(fit.average, kNorrisMeanY, 1e-14)) << repeats;
    }
}

TEST(LineFit, NorrisCertifiedStatistics)
{
    constexpr double kResidualSd = 0.884796396144373;
    const LineFitResult fit = fitOf(kNorris);
    ASSERT_TRUE(fit.success);
    EXPECT_EQ(fit.n, 36);
    EXPECT_TRUE(agreesTo(fit.r2, 0.999993745883712, 1e-12));
    EXPECT_TRUE(agreesTo(fit.rms, kResidualSd * std::sqrt(34.0 / 36.0), 1e-9));
    ASSERT_TRUE(fit.slopeSe && fit.interceptSe && fit.slopeU95);
    EXPECT_TRUE(agreesTo(*fit.slopeSe, 0.429796848199937E-03, 1e-9));
    EXPECT_TRUE(agreesTo(*fit.interceptSe, 0.232818234301152, 1e-9));
    EXPECT_TRUE(agreesTo(*fit.slopeU95, studentT975(34) * 0.429796848199937E-03, 1e-9));
}

// The classic five-point exercise: x 1..5, y 2 4 5 4 5 gives y = 2.2 + 0.6 x,
// SSE 2.4, Syy 6, Sxx 10.
TEST(LineFit, TextbookStatistics)
{
    const LineFitResult fit = fitOf({{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}});
    ASSERT_TRUE(fit.success);
    EXPECT_DOUBLE_EQ(fit.slope, 0.6);
    EXPECT_DOUBLE_EQ(fit.intercept, 2.2);
    EXPECT_DOUBLE_EQ(fit.r2, 0.6);
    EXPECT_DOUBLE_EQ(fit.rms, std::sqrt(2.4 / 5));
    ASSERT_TRUE(fit.slopeSe && fit.slopeU95);
    EXPECT_DOUBLE_EQ(*fit.slopeSe, std::sqrt(0.08));
    EXPECT_TRUE(agreesTo(*fit.slopeU95, 3.182446305284263 * std::sqrt(0.08), 1e-9));
}

TEST(LineFit, StatisticsAtTheEdges)
{
    // Two samples: a line through both, no interval.
    const LineFitResult two = fitOf({{0.0, 1.0}, {0.001, 1.0065}});
    ASSERT_TRUE(two.success);
    EXPECT_EQ(two.n, 2);
    EXPECT_DOUBLE_EQ(two.r2, 1.0);
    EXPECT_FALSE(two.slopeSe || two.slopeU95);
    // Every value the same: Syy is 0, and the line holds them all.
    const LineFitResult flat = fitOf({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
    ASSERT_TRUE(flat.success);
    EXPECT_EQ(flat.r2, 1.0);
    EXPECT_EQ(flat.rms, 0.0);
    EXPECT_EQ(*flat.slopeU95, 0.0);
    // One sample makes no line.
    EXPECT_FALSE(fitOf({{1, 3}}).success);
}

TEST(StudentT, QuantilesOfTheTables)
{
    const std::vector<std::pair<qint64, double>> cases = {
        {1, 12.706204736174698}, {2, 4.302652729749464}, {3, 3.182446305284263},
        {10, 2.2281388519862744}, {30, 2.0422724563012373}, {100000, 1.9599877225},
    };
    for (const auto &[degrees, expected] : cases)
        EXPECT_TRUE(agreesTo(studentT975(degrees), expected, degrees < 100000 ? 1e-9 : 1e-6)) << degrees;
}

TEST(LineFit, RecordTimesFarFromZeroKeepTheSlope)
{
    // 1 MHz samples a million and a billion ms into a record, some of them
    // left out as removed points are: plain sums of x * x would keep no digit
    // of the spread.
    for (double offset : {1e6, 1e9}) {
        constexpr double kSlope = 0.004;
        constexpr double kValueAtOffset = 2.5;
        LineFit fit;
        double sumY = 0;
        int n = 0;
        fit.addSamples(0, 999, [&](qint32 i, double &x, double &y) {
            if (i % 7 == 3)
                return false;
            x = offset + i * 0.001;
            y = kValueAtOffset + kSlope * (x - offset);
            sumY += y;
            ++n;
            return true;
        });
        EXPECT_EQ(fit.count(), n);
        const LineFitResult result = fit.result();
        ASSERT_TRUE(result.success) << offset;
        EXPECT_TRUE(agreesTo(result.slope, kSlope, 1e-12)) << offset;
        EXPECT_TRUE(agreesTo(result.intercept, kValueAtOffset - kSlope * offset, 1e-12)) << offset;
        EXPECT_TRUE(agreesTo(result.average, sumY / n, 1e-13)) << offset;
    }
}

TEST(LineFit, ResultBeyondTheDoublesIsAnOverflowError)
{
    LineFit fit;
    fit.add(0.0, -1e308);
    fit.add(1.0, 1e308);
    try {
        fit.result();
        ADD_FAILURE() << "an infinite slope was returned";
    } catch (const KvError &error) {
        EXPECT_EQ(error.number(), KvErrorNr::Overflow);
        EXPECT_EQ(error.source(), LineFit::kSource);
    }
}

} // namespace
