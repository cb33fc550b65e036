#pragma once

#include <QString>

// Path and file-name routines. Names are cut at the first "." of the file
// name; a dot in a directory name never counts (it used to send the files of
// one data set into names shared with others).

bool isPathSeparator(QChar c);

// The text before the first "." of its file name (all of it without a dot).
QString nameBeforeFirstDot(const QString &text);
// From the first "." of the file name on, the dot included ("" without one).
QString extensionFromFirstDot(const QString &text);
// The part after the last separator (the whole path when there is none).
QString nameAfterLastBackslash(const QString &path);

struct SplitPathResult
{
    QString directory; // with its final separator
    QString fileName;
};
// Splits at the last separator before the final character; a bare name gives two empty parts.
SplitPathResult splitPath(const QString &path);

// The name before the first dot of its file name, ".", then the first three
// characters of the extension (the whole extension when the name has no dot).
QString changeExtension(const QString &name, const QString &extension);
// Directory of the path + "Out" + n as three digits + separator + file name.
QString outputFolderPath(int n, const QString &path);

// The program's directory with exactly one separator at its end.
QString programDir();
// The path without one final separator.
QString stripTrailingBackslash(const QString &path);
// True when a file (not a directory) of that name exists, hidden files included.
bool fileExists(const QString &path);
QString fileNamePart(const QString &path);
