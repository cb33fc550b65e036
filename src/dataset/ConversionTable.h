#pragma once

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One channel's lookup table as LookupTables builds it: entry i is the
// converted value (distance or sensor quantity) of raw code i. Copies share
// the entries, which never change: a channel and its graphs hold one table.
class ConversionTable
{
public:
    // Bit 14 of the first 288 words of a raw file carries the settings block.
    static constexpr quint16 kSettingsBlockBit = 0x4000;

    // A single entry of 0, so that a table not yet built still reads safely.
    ConversionTable() : ConversionTable(std::vector<double>()) {}
    explicit ConversionTable(std::vector<double> entries)
    {
        if (entries.empty())
            entries.assign(1, 0.0);
        m_last = entries.size() - 1;
        m_entries = std::make_shared<const std::vector<double>>(std::move(entries));
        m_values = m_entries->data();
        m_order = findCodeOrder();
    }

    // Where the codes themselves order the values: codes clamped to
    // [first, last] compare as their values do (the other way round when the
    // table falls) and are equal only when their values are, so that a pass
    // may find a stretch's extremes among codes and look up two values.
    // Tables of a level stretch, a strictly rising or falling one and another
    // level stretch have one; none for any other table.
    struct CodeOrder
    {
        int first = 0;
        int last = 0;
        bool falling = false;
    };
    const std::optional<CodeOrder> &codeOrder() const { return m_order; }

    int highestIndex() const { return int(m_last); }
    const std::vector<double> &entries() const { return *m_entries; }

    // The value of a sample as its raw file word holds it. inSettingsBlock
    // tells that the word lies in the first 288 words of the file, where bit
    // 14 belongs to the settings block and not to the code. Words read
    // unsigned; a code above the highest index reads the highest entry.
    double valueOfCode(quint16 rawWord, bool inSettingsBlock) const
    {
        const quint16 code = inSettingsBlock ? quint16(rawWord & ~kSettingsBlockBit) : rawWord;
        return m_values[std::min<std::size_t>(code, m_last)];
    }

private:
    std::optional<CodeOrder> findCodeOrder() const
    {
        const std::vector<double> &e = *m_entries;
        const std::size_t n = e.size();
        if (n > 65536)
            return std::nullopt;
        // Level means the very same bits: 0 and -0 differ on output.
        const auto same = [](double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); };
        std::size_t first = 0;
        while (first + 1 < n && same(e[first + 1], e[0]))
            ++first;
        std::size_t last = n - 1;
        while (last > first && same(e[last - 1], e[n - 1]))
            --last;
        if (e[0] != e[0] || e[n - 1] != e[n - 1])
            return std::nullopt;
        const bool falling = last > first && e[first + 1] < e[first];
        for (std::size_t i = first; i < last; ++i)
            if (!(falling ? e[i + 1] < e[i] : e[i + 1] > e[i]))
                return std::nullopt;
        return CodeOrder{int(first), int(last), falling};
    }

    std::shared_ptr<const std::vector<double>> m_entries;
    const double *m_values = nullptr; // m_entries' own, read without the extra hop
    std::size_t m_last = 0;
    std::optional<CodeOrder> m_order;
};
