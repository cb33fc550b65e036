/*
 * Cuts paths into folder, name and extension by the platform's separators, with the first dot of
 * the file name starting the extension. It also builds paths for the program's folder and for
 * numbered output folders.
 */
#include "common/PathUtils.h"

#include "common/NumberFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

bool isPathSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

namespace {

// On Windows a drive colon splits too, so "C:name" gives "C:" and "name".
bool isSplitPoint(QChar c)
{
#ifdef Q_OS_WIN
    if (c == u':')
        return true;
#endif
    return isPathSeparator(c);
}

// The index just past the last separator, or 0 when there is none.
qsizetype fileNameStart(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isPathSeparator(path[i]))
            return i + 1;
    return 0;
}

// The search starts after the last separator, so in "a.b/c.d.e" the dot found is the one after
// "c".
qsizetype firstDotOfFileName(const QString &text)
{
    return text.indexOf(u'.', fileNameStart(text));
}

} // namespace

QString nameBeforeFirstDot(const QString &text)
{
    const qsizetype dot = firstDotOfFileName(text);
    return dot < 0 ? text : text.left(dot);
}

QString extensionFromFirstDot(const QString &text)
{
    const qsizetype dot = firstDotOfFileName(text);
    return dot < 0 ? QString() : text.mid(dot);
}

QString nameAfterLastBackslash(const QString &path)
{
    return path.mid(fileNameStart(path));
}

SplitPathResult splitPath(const QString &path)
{
    // The last character is not examined: "dir/sub/" splits before "sub/".
    for (qsizetype i = path.size() - 2; i >= 0; --i)
        if (isSplitPoint(path[i]))
            return {path.left(i + 1), path.mid(i + 1)};
    return {};
}

QString changeExtension(const QString &name, const QString &extension)
{
    const qsizetype dot = firstDotOfFileName(name);
    if (dot < 0)
        return name + u'.' + extension;
    // Only three characters of the new extension are kept when the name has a dot: "run.dat" with
    // "backup" gives "run.bac".
    return name.left(dot) + u'.' + extension.left(3);
}

QString outputFolderPath(int n, const QString &path)
{
    const SplitPathResult parts = splitPath(path);
    // With n = 7 and "/data/run.dat" this is "/data/Out007/run.dat".
    return parts.directory + QLatin1String("Out") + format(n, QStringLiteral("000")) + u'/'
           + parts.fileName;
}

QString programDir()
{
    return stripTrailingBackslash(QCoreApplication::applicationDirPath()) + u'/';
}

QString stripTrailingBackslash(const QString &path)
{
    if (!path.isEmpty() && isPathSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString fileNamePart(const QString &path)
{
    return splitPath(path).fileName;
}
