#pragma once

#include <QString>
#include <optional>
#include <vector>

// Reading and writing one value of an INI file. Sections and keys match
// without regard to case; blanks around names and values do not count.
// Every call opens the file anew, so several readers of one file always agree.
namespace IniProfile {

// The longest value a read returns; longer values are cut.
constexpr qsizetype kMaxValueLength = 707;

// Settings files are a few kilobytes; a larger file is not one, and reading
// it whole on every call would stall the program: reads find nothing in it
// and writes fail.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// The value, or nothing when the file, the section or the key is absent.
std::optional<QString> read(const QString &file, const QString &section, const QString &key);

// Replaces the key's line, or adds the key at the end of its section, or the
// section at the end of the file, or creates the file. Every other line stays
// byte for byte. The file is replaced atomically; false when it could not be
// written (read-only file, missing folder, full disk, not a regular file).
bool write(const QString &file, const QString &section, const QString &key, const QString &value);
// The same, with the reason in error when it returns false.
bool write(const QString &file, const QString &section, const QString &key, const QString &value, QString &error);

struct Entry
{
    QString section;
    QString key;
    QString value;
};
// Several values in one replacement of the file, in order: a reader sees all
// of them or none.
bool writeAll(const QString &file, const std::vector<Entry> &entries, QString &error);

} // namespace IniProfile
