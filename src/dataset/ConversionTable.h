#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// One channel's lookup table as LookupTables builds it: entry i is the
// converted value (distance or sensor quantity) of raw code i.
class ConversionTable
{
public:
    // Bit 14 of the first 288 words of a raw file carries the settings block.
    static constexpr quint16 kSettingsBlockBit = 0x4000;

    // A single entry of 0, so that a table not yet built still reads safely.
    ConversionTable() : m_entries(1, 0.0) {}
    explicit ConversionTable(std::vector<double> entries) : m_entries(std::move(entries))
    {
        if (m_entries.empty())
            m_entries.assign(1, 0.0);
        m_last = m_entries.size() - 1;
    }

    int highestIndex() const { return int(m_last); }
    const std::vector<double> &entries() const { return m_entries; }

    // The value of a sample as its raw file word holds it. inSettingsBlock
    // tells that the word lies in the first 288 words of the file, where bit
    // 14 belongs to the settings block and not to the code. Words read
    // unsigned; a code above the highest index reads the highest entry.
    double valueOfCode(quint16 rawWord, bool inSettingsBlock) const
    {
        const quint16 code = inSettingsBlock ? quint16(rawWord & ~kSettingsBlockBit) : rawWord;
        return m_entries[std::min<std::size_t>(code, m_last)];
    }

private:
    std::vector<double> m_entries;
    std::size_t m_last = 0;
};
