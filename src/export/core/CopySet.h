#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class RawPacker;
class UserInterface;

// Copies every file of a data set under a new name into another directory.
// A compressed set is expanded on the way, so the copy is always uncompressed.
class CopySet
{
public:
    enum class Result
    {
        NothingDone, // empty name
        TargetExists,
        Copied,
        Failed,
    };

    static inline const QString kChooseAnother = QStringLiteral("Please choose another file");
    static inline const QString kFinished = QString(32, u' ') + QStringLiteral("Copying Finished") + QString(34, u' ');
    static inline const QString kWarningTitle = QStringLiteral("  Warning");
    static inline const QString kNotSaved =
        QStringLiteral("     Error - Data not saved.  [nl]Disk may be full or unavailable");

    CopySet(UserInterface &ui, RawPacker &packer);

    // The set of that settings file becomes the source.
    void setSource(const QString &settingsFile);
    // Directory plus file name up to the file name's first ".".
    QString sourceBase() const { return m_base; }
    bool sourceCompressed() const { return m_compressed; }
    // The name the copy is offered under, and the source as the dialog shows it.
    QString proposedName() const;
    QString setNameLabel() const;
    // The names of the set's files, in directory order.
    QStringList filesOfSet() const;

    static QString targetBaseOf(const QString &directory, const QString &name);
    // No settings, raw or compressed file of that base exists.
    static bool targetFree(const QString &targetBase);
    // The warning of a failed copy, the cause on a line of its own below.
    static QString notSavedText(const QString &cause);

    // Refuses a name in use; otherwise closes the open data sets (they may be
    // the source) and copies, telling the person how it went (a failure with
    // its cause when one is known).
    Result save(const QString &directory, const QString &name, const std::function<void()> &closeAllDataSets);

private:
    bool copyFiles(const QString &targetBase, bool &expanded, QString &cause);

    UserInterface &m_ui;
    RawPacker &m_packer;
    QString m_base;
    QString m_settingsExtension;
    bool m_compressed = false;
};
