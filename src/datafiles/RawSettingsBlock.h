#pragma once

#include <QString>
#include <array>

// The nine settings some recorders hide in bit 14 of the first 288 words of
// the raw data file, and the unit resistances derived from them.
class RawSettingsBlock
{
public:
    static constexpr int kBlockWords = 288;
    static constexpr int kBlockBytes = 2 * kBlockWords;
    static constexpr quint16 kSettingsBit = 0x4000;

    // Reads the first 576 bytes; a shorter file leaves the rest clear.
    // False when the file cannot be opened or read.
    bool readFrom(const QString &rawFileName);

    // Setting n (1 to 9): bit i of it is bit 14 of word 32 (n - 1) + i, i = 0 .. 30.
    qint32 setting(int n) const;
    // Unit resistance of a Korvalis II set in ohms per metre (metres true) or per foot.
    double korvalisIIUnitResistance(bool metres) const;
    // True when the set was downloaded by firmware version 3 or later; then
    // unitResPerMetre is set, else it is left untouched.
    bool lunettaUnitResistancePerMetre(double &unitResPerMetre) const;

    bool wasRead() const { return m_read; }

private:
    std::array<quint16, kBlockWords> m_words{};
    bool m_read = false;
};
