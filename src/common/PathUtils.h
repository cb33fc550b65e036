#pragma once

#include <QString>

// Path and file-name routines. Names are cut at the first "." of the file
// name; a dot in a directory name never counts (it used to send the files of
// one data set into names shared with others).

bool bIsPathSeparator(QChar c);

// The text before the first "." of its file name (all of it without a dot).
QString sNameBeforeFirstDot(const QString &text);
// From the first "." of the file name on, the dot included ("" without one).
QString sExtensionFromFirstDot(const QString &text);
// The part after the last separator (the whole path when there is none).
QString sNameAfterLastBackslash(const QString &path);

struct SplitPathResult
{
    QString directory; // with its final separator
    QString fileName;
};
// Splits at the last separator before the final character; a bare name gives two empty parts.
SplitPathResult SplitPath(const QString &path);

// The name before the first dot of its file name, ".", then the first three
// characters of the extension (the whole extension when the name has no dot).
QString sChangeExtension(const QString &name, const QString &extension);
// Directory of the path + "Out" + n as three digits + separator + file name.
QString sOutputFolderPath(int n, const QString &path);

// The program's directory with exactly one separator at its end.
QString sProgramDir();
// The path without one final separator.
QString sStripTrailingBackslash(const QString &path);
// True when a file (not a directory) of that name exists, hidden files included.
bool bFileExists(const QString &path);
QString sFileNamePart(const QString &path);
