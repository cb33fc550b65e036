// The blast's facts: one section of the settings file, read and written as a whole.
#include "dataset/BlastInfo.h"

#include "common/KvError.h"
#include "datafiles/AnsiText.h"
#include "datafiles/IniProfile.h"
#include "datafiles/SetWriteLock.h"

#include <QLocale>
#include <cmath>

namespace {

using enum BlastValueKind;

const std::array<BlastFieldInfo, kBlastFieldCount> kFields{{
    {BlastField::Site, "Site", "site", "site", "Site", Text},
    {BlastField::Blast, "Blast", "blast", "blast", "Blast", Text},
    {BlastField::Hole, "Hole", "hole", "hole", "Hole", Text},
    {BlastField::Explosive, "Explosive", "explosive", "explosive", "Explosive product", Text},
    {BlastField::Diameter, "Hole diameter", "diameter", "diameter", "Hole diameter", Number},
    {BlastField::ChargeLength, "Charge length", "charge-length", "charge_length", "Charge length", Number},
    {BlastField::Primer, "Primer", "primer", "primer", "Primer / booster", Text},
    {BlastField::Decks, "Decks", "decks", "decks", "Decks", Text},
    {BlastField::Stemming, "Stemming", "stemming", "stemming", "Stemming", Text},
    {BlastField::ProbeType, "Probe type", "probe-type", "probe_type", "Probe type", Text},
    {BlastField::Operator, "Operator", "operator", "operator", "Operator", Text},
    {BlastField::Date, "Date", "date", "date", "Date", Text},
    {BlastField::Notes, "Notes", "notes", "notes", "Notes", Text},
}};

QString keyOf(BlastField field)
{
    return QString::fromLatin1(blastFieldInfo(field).key);
}

} // namespace

const std::array<BlastFieldInfo, kBlastFieldCount> &blastFields()
{
    return kFields;
}

const BlastFieldInfo &blastFieldInfo(BlastField field)
{
    return kFields[std::size_t(field)];
}

BlastInfo BlastInfo::read(const QString &settingsFile)
{
    BlastInfo info;
    for (const BlastFieldInfo &f : kFields)
        info.setValue(f.field, IniProfile::read(settingsFile, kSection, keyOf(f.field)).value_or(QString()).trimmed());
    return info;
}

bool BlastInfo::isEmpty() const
{
    for (const QString &value : m_values)
        if (!value.isEmpty())
            return false;
    return true;
}

QString blastValueRefusal(BlastField field, const QString &value)
{
    const BlastFieldInfo &f = blastFieldInfo(field);
    const QString label = QString::fromLatin1(f.label);
    const QString text = value.trimmed();
    if (text.contains(u'\n') || text.contains(u'\r'))
        return QStringLiteral("%1: the text must stay on one line.").arg(label);
    for (QChar ch : text)
        if (ch.category() == QChar::Other_Control)
            return QStringLiteral("%1: the text holds a control character.").arg(label);
    if (text.size() > IniProfile::kMaxValueLength)
        return QStringLiteral("%1: the text is longer than %2 characters.").arg(label).arg(IniProfile::kMaxValueLength);
    if (fromAnsi(toAnsi(text)) != text)
        return QStringLiteral("%1: the text holds characters the settings file cannot keep.").arg(label);
    if (f.kind == Number && !text.isEmpty()) {
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok || !std::isfinite(number) || number < 0.0)
            return QStringLiteral("%1: \"%2\" is not a number (a positive number, \".\" as the decimal point).")
                .arg(label, text);
    }
    return QString();
}

void writeBlastInfo(const QString &settingsFile, const std::vector<BlastChange> &changes)
{
    std::vector<IniProfile::Entry> entries;
    for (const BlastChange &change : changes) {
        const QString refusal = blastValueRefusal(change.field, change.value);
        if (!refusal.isEmpty())
            throw KvError(BlastInfo::kErrBlastInfo, refusal, BlastInfo::kSource);
        entries.push_back({BlastInfo::kSection, keyOf(change.field), change.value.trimmed()});
    }
    if (entries.empty())
        return;
    const SetWriteLock lock(settingsFile);
    QString error;
    if (!IniProfile::writeAll(settingsFile, entries, error))
        throw KvError(BlastInfo::kErrBlastInfo, error, BlastInfo::kSource);
}
