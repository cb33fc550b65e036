#pragma once

#include <QByteArray>
#include <QString>
#include <any>

// One operation's reads of one file, the file read once. While a scope lives
// on a thread, IniProfile::read answers every read of its file from the text
// it read first there; when IniProfile or SafeFileWriter writes the file the
// text goes, so the operation sees its own writes. What other programs write
// to that file meanwhile is not seen: open a scope only around one short
// operation that reads a file many times, such as opening a set. Other files
// (one another program answers through, say) are read anew every time.
// Scopes nest.
class FileReadScope
{
public:
    explicit FileReadScope(const QString &file);
    ~FileReadScope();
    FileReadScope(const FileReadScope &) = delete;
    FileReadScope &operator=(const FileReadScope &) = delete;

    // The text kept for the file, or nullptr when none is (or no scope lives).
    static const QByteArray *text(const QString &file);
    // Room beside the kept text for what a reader makes of it (an index of
    // its keys, say), dropped with the text; nullptr when no text is kept.
    static std::any *parsed(const QString &file);
    // Keeps the text just read from the file while a scope on it lives.
    static void keep(const QString &file, const QByteArray &text);
    // Drops the file's text, as its contents are about to change.
    static void forget(const QString &file);

private:
    QString m_file;
};
