#pragma once

#include <QString>
#include <QTemporaryFile>

class RawPacker;

// The raw words of a compressed set, expanded into a temporary file of the
// user's own whose name no other expansion shares. The file goes with the
// object, so it lives exactly as long as the set that reads it.
class ExpandedRawFile
{
public:
    // Reserves the name at once, as an empty file only the user can read.
    ExpandedRawFile();
    ExpandedRawFile(const ExpandedRawFile &) = delete;
    ExpandedRawFile &operator=(const ExpandedRawFile &) = delete;

    // The temporary file; also after a failed expansion, for the message.
    QString path() const { return m_path; }

    // Expands the ".cmp" file into the temporary file; otherwise error says
    // why.
    bool expand(RawPacker &packer, const QString &cmpFile, QString &error);

private:
    QTemporaryFile m_file;
    QString m_path;
};
