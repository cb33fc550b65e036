#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The facts of the blast a test recorded, kept in the set's settings file in
// a section of their own. Every fact is optional; an empty one is not filled.
enum class BlastField {
    Site,
    Blast,
    Hole,
    Explosive,
    Diameter,
    ChargeLength,
    Primer,
    Decks,
    Stemming,
    ProbeType,
    Operator,
    Date,
    Notes,
};

constexpr std::size_t kBlastFieldCount = std::size_t(BlastField::Notes) + 1;

enum class BlastValueKind { Text, Number };

struct BlastFieldInfo
{
    BlastField field;
    const char *key;    // the settings key
    const char *option; // korvalis-cli's option, without "--"
    const char *json;   // the member of info's "blast" object
    const char *label;  // as dialogs and reports show it
    BlastValueKind kind;
};

// In the order dialogs and reports show them.
const std::array<BlastFieldInfo, kBlastFieldCount> &blastFields();
const BlastFieldInfo &blastFieldInfo(BlastField field);

class BlastInfo
{
public:
    static inline const QString kSection = QStringLiteral("Blast");
    static inline const QString kSource = QStringLiteral("Blast Information");
    static constexpr int kErrBlastInfo = 3310; // a fact refused or not written

    // What the settings file holds; an unreadable or missing file gives an empty one.
    static BlastInfo read(const QString &settingsFile);

    QString value(BlastField field) const { return m_values[std::size_t(field)]; }
    void setValue(BlastField field, const QString &value) { m_values[std::size_t(field)] = value; }
    bool isEmpty() const;

    bool operator==(const BlastInfo &) const = default;

private:
    std::array<QString, kBlastFieldCount> m_values;
};

// Why a value cannot be kept for the field (a number field that is not a
// number, a line break, a text too long or with characters the file cannot
// hold); empty when it can. Blanks around it do not count.
QString blastValueRefusal(BlastField field, const QString &value);

struct BlastChange
{
    BlastField field;
    QString value; // empty clears the fact
};

// Writes the changes in one replacement of the settings file, under the set's
// write lock; other sections stay byte for byte. Raises KvError
// (kErrBlastInfo) with the reason when a value is refused or the file cannot
// be written; nothing has changed then.
void writeBlastInfo(const QString &settingsFile, const std::vector<BlastChange> &changes);
