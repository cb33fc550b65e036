#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The head of a ".cmp" file; one zstd frame of the raw words follows it to the
// end of the file. All numbers little-endian.
//
//   offset  size  field
//        0     8  magic "KVRP\r\n\x1a\n"
//        8     2  format version (1)
//       10     2  codec (1 = zstd)
//       12     4  reserved, 0
//       16     8  size of the raw file in bytes
//       24     8  XXH3-64 of the raw file's bytes
struct PackedRawHeader
{
    enum class Codec : quint16
    {
        Zstd = 1,
    };

    static constexpr qsizetype kSize = 32;
    static constexpr quint16 kVersion = 1;

    quint64 rawSize = 0;
    quint64 rawChecksum = 0;

    QByteArray encoded() const;
    // Nothing when the bytes are not a head this version can read.
    static std::optional<PackedRawHeader> decoded(const QByteArray &bytes);
};
