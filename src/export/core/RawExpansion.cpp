#include "export/core/RawExpansion.h"

#include "export/core/RawPacker.h"
#include "common/SafeFileWriter.h"

#include <QDir>

ExpandedRawFile::ExpandedRawFile()
    : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("korvalis-XXXXXX.raw")))
{
    if (m_file.open()) {
        m_path = m_file.fileName();
        // Closed, so that the packer can put its finished file in its place;
        // the name is still removed with the object.
        m_file.close();
    }
}

bool ExpandedRawFile::expand(RawPacker &packer, const QString &cmpFile, QString &error)
{
    if (m_path.isEmpty()) {
        error = QStringLiteral("Can't create a temporary file in ") + QDir::toNativeSeparators(QDir::tempPath())
                  + QStringLiteral(": ") + m_file.errorString();
        return false;
    }
    if (!packer.run(cmpFile, m_path, error))
        return false;
    // A packer that put a new file in its place may have made it readable to all.
    const FileStatus status = regularFileStatus(m_path);
    if (!status.isRegular()) {
        error = status.isMissing() ? QStringLiteral("File not found: ") + QDir::toNativeSeparators(m_path)
                                     : status.refusal;
        return false;
    }
    if (!QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = QStringLiteral("Can't make ") + QDir::toNativeSeparators(m_path) + QStringLiteral(" private");
        return false;
    }
    return true;
}
