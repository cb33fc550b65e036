/*
 * Creates workbooks under names that are reserved by creating an empty file exclusively, adding "
 * (2)", " (3)" and so on up to 9999 when a name is taken. The reserved file is then handed to an
 * XlsxWorkbook, which writes over it or removes it.
 */
#include "platform/workbook/XlsxWorkbookOutput.h"

#include "platform/workbook/XlsxWorkbook.h"
#include "common/KvError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxCopies = 9999;

} // namespace

QString XlsxWorkbookOutput::reserveFreeName(const QString &wantedPath)
{
    const QString suffix = QFileInfo(wantedPath).suffix();
    // For example, "shot.xlsx" has stem "shot" and extension ".xlsx", so the third try is "shot
    // (3).xlsx". A path without a suffix, such as "notes", gets "notes (2)".
    const QString stem = suffix.isEmpty() ? wantedPath : wantedPath.chopped(suffix.size() + 1);
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    QString failure;
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        const QString candidate =
            copy == 1 ? wantedPath : stem + QStringLiteral(" (%1)").arg(copy) + extension;
        // Exclusive creation: a file that appears meanwhile is never taken over.
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        const QFileInfo info(candidate);
        // Nothing occupies the name, so the failure is not a clash and later names would fail the
        // same way. A dangling symlink does not pass exists() but does occupy the name, so the
        // search goes on past it.
        if (!info.exists() && !info.isSymLink()) {
            failure = file.errorString();
            break;
        }
    }
    if (failure.isEmpty())
        failure = QStringLiteral("Every name is taken.");
    throw KvError(KvErrorNr::FileAccess,
                  QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(wantedPath), failure),
                  QStringLiteral("Workbook"));
}

std::unique_ptr<Workbook> XlsxWorkbookOutput::newWorkbook(const QString &wantedPath)
{
    return std::make_unique<XlsxWorkbook>(reserveFreeName(wantedPath));
}
