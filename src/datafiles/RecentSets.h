#pragma once

#include <QString>
#include <QStringList>

// The sets opened last, newest first, kept in the "Recent Sets" section of the
// program's station file as "Set1" to "Set8"; so the File menu can offer them
// again after the program restarts.
class RecentSets
{
public:
    static constexpr int kMaxSets = 8;

    explicit RecentSets(QString iniFile) : m_iniFile(std::move(iniFile)) {}

    // Blank and repeated entries of a hand-edited file are left out.
    QStringList sets() const;
    // Puts the set first; the oldest beyond eight drops off. False, with the
    // reason, when the station file cannot be written: the list stays as it was.
    bool remember(const QString &settingsFile, QString &error) const;
    // Takes a set that can no longer be opened off the list.
    bool forget(const QString &settingsFile, QString &error) const;

private:
    bool store(const QStringList &sets, QString &error) const;

    QString m_iniFile;
};
