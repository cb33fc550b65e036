#include "common/NumberFormat.h"
#include "common/NumberPattern.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The patterns the text exports write with, the time patterns of every
// resolution included, and a few shapes of the pattern grammar besides.
std::vector<QString> patternsUnderTest()
{
    std::vector<QString> patterns{"0.000000", "0.0###", "0.0#####", "##0.0", "0.0", "#0.0", "0.0#",
                                  "0.00000", "000", "00", "0", "#", "#.#", "0.", "000.00#", "#,##0.0"};
    for (int decimals = 0; decimals <= 12; ++decimals)
        patterns.push_back(resolutionPattern(std::pow(10.0, -decimals), 0));
    // Long enough to reach the exact digits of a double, and past them.
    for (int decimals : {20, 54, 64, 70})
        patterns.push_back("0." + QString(decimals, u'#'));
    return patterns;
}

std::vector<double> valuesUnderTest()
{
    std::vector<double> values{0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3.0, 0.3, 0.5, 1.5, 2.5, -2.5, 9.5, 99.5, 999.95, 0.05, 0.25,
                               0.125, -0.125, 0.375, 2.675, 1.0005, 0.00005, 0.0000005, -0.0000005, 0.0000004,
                               -0.00004, 4.5e-7, 123456.7890125, 0.99999995, 9.9999995, 1e15, 1e17, 1e22, -3.3e25,
                               1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), 5e-324,
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    // Every half at the decimals the patterns use, both signs.
    for (int decimals = 0; decimals <= 13; ++decimals)
        for (int k : {0, 1, 2, 7, 9, 99, 12345})
            for (double sign : {1.0, -1.0})
                values.push_back(sign * (k + 0.5) / std::pow(10.0, decimals));
    // Dyadic values lie exactly on halves more often than decimal ones.
    for (int n = 1; n <= 2000; ++n)
        values.push_back(std::ldexp(double(n), -(n % 24)) * (n % 3 == 0 ? -1.0 : 1.0));
    QRandomGenerator random(14);
    for (int n = 0; n < 5000; ++n) {
        const double magnitude = std::pow(10.0, random.bounded(-9.0) + random.bounded(16.0) - 3.0);
        values.push_back(random.bounded(2) ? magnitude : -magnitude);
    }
    // Record times as the exports compute them.
    for (int i = 0; i < 3000; ++i)
        values.push_back(i * 0.0002 - 0.1);
    return values;
}

} // namespace

TEST(NumberPattern, WritesWhatFormatWritesForEveryPatternAndValue)
{
    const std::vector<double> values = valuesUnderTest();
    for (const QString &pattern : patternsUnderTest()) {
        const NumberPattern compiled(pattern, QLocale::c());
        for (double value : values) {
            QByteArray written;
            compiled.appendTo(written, value);
            ASSERT_EQ(written, format(value, pattern, QLocale::c()).toLatin1())
                << "pattern " << pattern.toStdString() << " value " << value;
        }
    }
}

TEST(NumberPattern, AppendsAfterWhatIsThereWithTheLocalesPoint)
{
    const NumberPattern pattern("0.0#", QLocale(QLocale::German));
    QByteArray line = "t=";
    pattern.appendTo(line, 2.5);
    line += ';';
    pattern.appendTo(line, -0.125);
    EXPECT_EQ(line, "t=2,5;-0,13");
}
