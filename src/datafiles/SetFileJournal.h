#pragma once

#include "datafiles/IniProfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

// Replaces several files of a data set together: a program killed at any
// instant leaves the set as it was before or as it is after, never half of
// each. The new contents of the point and plot files go to hidden side files
// beside them (".<file>.pending") first. The settings file, written in one
// step with a mark naming those files ("PendingFiles" in the main section),
// is the commit point; the side files then take the files' places and the
// settings file gets its new contents without the mark.
//
// Runs under the set's write lock. Taking that lock finishes a replacement
// whose mark stands and drops side files that no mark names, before anything
// else reads or writes the set; a reader without the lock reads a marked file
// through readName(). Failures raise KvError (FileAccess) with the reason.
class SetFileJournal
{
public:
    static inline const QString kMarkKey = QStringLiteral("PendingFiles");
    static inline const QString kSource = QStringLiteral("Data Set Journal");

    explicit SetFileJournal(QString settingsFile);
    // Side files of a replacement not committed are removed.
    ~SetFileJournal();
    SetFileJournal(const SetFileJournal &) = delete;
    SetFileJournal &operator=(const SetFileJournal &) = delete;

    // Writes the file's new contents beside it. Only a point or plot file of
    // the set can be replaced so.
    void stage(const QString &target, QByteArrayView bytes);
    // The commit point: the entries written into the settings file, with the
    // mark when something was staged. Nothing staged: a plain write.
    void commit(const std::vector<IniProfile::Entry> &entries);
    // The same, with the settings file's whole new contents.
    void commitContents(const QByteArray &settings);
    // Puts the staged files in place and writes the settings file's new
    // contents exactly, the mark gone.
    void finish();

    // What the lock does on taking: a replacement whose mark stands is
    // finished; then the files of the patterns, side files that never reached
    // a commit point, are removed.
    static void finishMarked(const QString &settingsFile);
    static QStringList leftoverPatterns(const QString &settingsFile);
    // The file a reader should read for the target: its side file while a
    // mark names it, else the target itself.
    static QString readName(const QString &settingsFile, const QString &target);
    // Whether the file is one a journal replaces: a point or plot file of the set.
    static bool replaces(const QString &settingsFile, const QString &file);

private:
    void commitSideSettings(const QString &side);
    void dropStaged();

    QString m_settingsFile;
    QStringList m_staged; // targets, in the order staged
    QByteArray m_finalSettings;
    bool m_committed = false;
};
