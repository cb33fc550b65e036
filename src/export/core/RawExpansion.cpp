#include "export/core/RawExpansion.h"

#include "export/core/RawPacker.h"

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

bool ExpandedRawFile::bExpand(RawPacker &packer, const QString &cmpFile, QString &rsError)
{
    if (m_path.isEmpty()) {
        rsError = QStringLiteral("Can't create a temporary file in ") + QDir::toNativeSeparators(QDir::tempPath())
                  + QStringLiteral(": ") + m_file.errorString();
        return false;
    }
    return packer.bRun(cmpFile, m_path, rsError);
}
