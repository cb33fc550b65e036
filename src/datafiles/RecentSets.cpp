/*
 * Keeps the recent-set list in eight INI keys: sets reads and cleans them, and remember and forget
 * change that list in memory and write all eight keys back at once.
 */
#include "datafiles/RecentSets.h"

#include "datafiles/IniProfile.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {

const QString kSection = QStringLiteral("Recent Sets");

QString keyOf(int index)
{
    return QStringLiteral("Set%1").arg(index + 1);
}

// One spelling a set: two names of one file are one entry.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    // An existing file resolves links and dot parts; a missing one can only be made absolute
    // against the current folder.
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool sameSet(const QString &a, const QString &b)
{
    return canonical(a) == canonical(b);
}

} // namespace

QStringList RecentSets::sets() const
{
    QStringList sets;
    for (int i = 0; i < kMaxSets; ++i) {
        const QString path = IniProfile::read(m_iniFile, kSection, keyOf(i)).value_or(QString()).trimmed();
        if (path.isEmpty())
            continue;
        // The first spelling of a set wins; the paths come back as stored, not canonical.
        if (std::none_of(sets.cbegin(), sets.cend(), [&](const QString &known) { return sameSet(known, path); }))
            sets.append(path);
    }
    return sets;
}

bool RecentSets::remember(const QString &settingsFile, QString &error) const
{
    QStringList sets = this->sets();
    sets.removeIf([&](const QString &known) { return sameSet(known, settingsFile); });
    sets.prepend(canonical(settingsFile));
    return store(sets.mid(0, kMaxSets), error);
}

bool RecentSets::forget(const QString &settingsFile, QString &error) const
{
    QStringList sets = this->sets();
    // Nothing matched: the file is left unwritten.
    if (sets.removeIf([&](const QString &known) { return sameSet(known, settingsFile); }) == 0)
        return true;
    return store(sets, error);
}

bool RecentSets::store(const QStringList &sets, QString &error) const
{
    std::vector<IniProfile::Entry> entries;
    for (int i = 0; i < kMaxSets; ++i)
        entries.push_back({kSection, keyOf(i), i < sets.size() ? sets[i] : QString()});
    return IniProfile::writeAll(m_iniFile, entries, error);
}
