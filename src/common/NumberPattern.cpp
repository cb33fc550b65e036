#include "common/NumberPattern.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Beyond this many decimals a value goes through format() itself.
constexpr int kMostDecimals = 64;
// The largest double has 309 integer digits.
constexpr int kDigitsRoom = 320 + kMostDecimals;

using Digits = std::array<char, kDigitsRoom>;

// The magnitude in fixed notation with the given decimals, an exact half
// rounded away from zero (std::to_chars would round it to even). Returns the
// end of the digits, or nullptr when they do not fit.
char *fixedDigits(double magnitude, int decimals, Digits &digits)
{
    char *const begin = digits.data();
    // Only a multiple of 2^-(decimals + 1) can lie exactly half-way: then its
    // digits with one decimal more are exact and end in 5.
    const double scaled = std::ldexp(magnitude, decimals + 1);
    if (std::trunc(scaled) == scaled) {
        const auto [end, error] =
            std::to_chars(begin, begin + digits.size(), magnitude, std::chars_format::fixed, decimals + 1);
        if (error != std::errc())
            return nullptr;
        if (end[-1] == '5') {
            char *last = end - 1;
            if (decimals == 0)
                --last; // the point goes with the dropped digit
            char *digit = last;
            while (digit > begin) {
                --digit;
                if (*digit == '.')
                    continue;
                if (*digit != '9') {
                    ++*digit;
                    return last;
                }
                *digit = '0';
            }
            // Every digit carried: one more in front.
            std::copy_backward(begin, last, last + 1);
            *begin = '1';
            return last + 1;
        }
    }
    const auto [end, error] = std::to_chars(begin, begin + digits.size(), magnitude, std::chars_format::fixed, decimals);
    return error == std::errc() ? end : nullptr;
}

} // namespace

NumberPattern::NumberPattern(const QString &pattern, const QLocale &locale)
    : m_pattern(pattern), m_locale(locale), m_decimalPoint(locale.decimalPoint().toLatin1())
{
    const qsizetype dot = pattern.indexOf(u'.');
    m_hasPoint = dot >= 0;
    const QStringView intPattern = m_hasPoint ? QStringView(pattern).left(dot) : QStringView(pattern);
    const QStringView decPattern = m_hasPoint ? QStringView(pattern).mid(dot + 1) : QStringView();
    m_minIntDigits = int(intPattern.count(u'0'));
    m_decimals = int(decPattern.size());
    while (m_minDecimals < m_decimals && decPattern[m_minDecimals] == u'0')
        ++m_minDecimals;
}

void NumberPattern::appendTo(QByteArray &out, double value) const
{
    Digits digits;
    char *end = nullptr;
    if (std::isfinite(value) && m_decimals <= kMostDecimals)
        end = fixedDigits(std::fabs(value), m_decimals, digits);
    if (!end) {
        out += format(value, m_pattern, m_locale).toLatin1();
        return;
    }
    const char *begin = digits.data();
    const char *intEnd = m_decimals > 0 ? end - m_decimals - 1 : end;
    const bool anyNonZero = std::any_of(begin, static_cast<const char *>(end), [](char c) { return c >= '1' && c <= '9'; });
    const char *decBegin = m_decimals > 0 ? intEnd + 1 : end;
    const char *decEnd = end;
    while (decEnd - decBegin > m_minDecimals && decEnd[-1] == '0')
        --decEnd;
    if (intEnd - begin == 1 && *begin == '0' && m_minIntDigits == 0)
        begin = intEnd;

    if (value < 0 && anyNonZero)
        out += '-';
    const qsizetype intDigits = intEnd - begin;
    if (intDigits < m_minIntDigits)
        out.append(m_minIntDigits - intDigits, '0');
    out.append(begin, intDigits);
    if (m_hasPoint) {
        out += m_decimalPoint;
        out.append(decBegin, decEnd - decBegin);
    }
}
