#include "common/PathUtils.h"

#include "common/NumberFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

bool bIsPathSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

namespace {

bool bIsSplitPoint(QChar c)
{
#ifdef Q_OS_WIN
    if (c == u':')
        return true;
#endif
    return bIsPathSeparator(c);
}

qsizetype fileNameStart(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (bIsPathSeparator(path[i]))
            return i + 1;
    return 0;
}

qsizetype firstDotOfFileName(const QString &text)
{
    return text.indexOf(u'.', fileNameStart(text));
}

} // namespace

QString sNameBeforeFirstDot(const QString &text)
{
    const qsizetype dot = firstDotOfFileName(text);
    return dot < 0 ? text : text.left(dot);
}

QString sExtensionFromFirstDot(const QString &text)
{
    const qsizetype dot = firstDotOfFileName(text);
    return dot < 0 ? QString() : text.mid(dot);
}

QString sNameAfterLastBackslash(const QString &path)
{
    return path.mid(fileNameStart(path));
}

SplitPathResult SplitPath(const QString &path)
{
    // The last character is not examined: "dir/sub/" splits before "sub/".
    for (qsizetype i = path.size() - 2; i >= 0; --i)
        if (bIsSplitPoint(path[i]))
            return {path.left(i + 1), path.mid(i + 1)};
    return {};
}

QString sChangeExtension(const QString &name, const QString &extension)
{
    const qsizetype dot = firstDotOfFileName(name);
    if (dot < 0)
        return name + u'.' + extension;
    return name.left(dot) + u'.' + extension.left(3);
}

QString sOutputFolderPath(int n, const QString &path)
{
    const SplitPathResult parts = SplitPath(path);
    return parts.directory + QLatin1String("Out") + sFormat(n, QStringLiteral("000")) + u'/'
           + parts.fileName;
}

QString sProgramDir()
{
    return sStripTrailingBackslash(QCoreApplication::applicationDirPath()) + u'/';
}

QString sStripTrailingBackslash(const QString &path)
{
    if (!path.isEmpty() && bIsPathSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

bool bFileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString sFileNamePart(const QString &path)
{
    return SplitPath(path).fileName;
}
