#pragma once

#include <QByteArray>
#include <QString>

// One operation's reads of a file, each file read once. While a scope lives
// on a thread, IniProfile::read answers every read of a file from the text it
// read first there; a file that IniProfile or SafeFileWriter writes loses its
// text, so the operation sees its own writes. What other programs write
// meanwhile is not seen: open a scope only around one short operation that
// reads a file many times, such as opening a set. Scopes nest.
class FileReadScope
{
public:
    FileReadScope();
    ~FileReadScope();
    FileReadScope(const FileReadScope &) = delete;
    FileReadScope &operator=(const FileReadScope &) = delete;

    // The text kept for the file, or nullptr when none is (or no scope lives).
    static const QByteArray *text(const QString &file);
    // Keeps the text just read from the file while a scope lives.
    static void keep(const QString &file, const QByteArray &text);
    // Drops the file's text, as its contents are about to change.
    static void forget(const QString &file);
};
