/*
 * Encodes and checks the 32-byte head of a packed raw file, writing and reading each field at a
 * fixed little-endian offset. encoded writes the current version, the zstd codec, the raw size and
 * the checksum. decoded accepts only bytes whose length, magic, version and codec match and whose
 * reserved field is zero.
 */
#include "PackedRawHeader.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'K', 'V', 'R', 'P', '\r', '\n', '\x1a', '\n'};
constexpr qsizetype kVersionAt = 8;
constexpr qsizetype kCodecAt = 10;
constexpr qsizetype kReservedAt = 12;
constexpr qsizetype kRawSizeAt = 16;
constexpr qsizetype kChecksumAt = 24;

} // namespace

QByteArray PackedRawHeader::encoded() const
{
    // Zero-filling the buffer leaves the reserved bytes 12 to 15 at 0, which decoded requires.
    QByteArray bytes(kSize, '\0');
    uchar *at = reinterpret_cast<uchar *>(bytes.data());
    std::memcpy(at, kMagic, sizeof kMagic);
    qToLittleEndian<quint16>(kVersion, at + kVersionAt);
    qToLittleEndian<quint16>(quint16(Codec::Zstd), at + kCodecAt);
    qToLittleEndian<quint64>(rawSize, at + kRawSizeAt);
    qToLittleEndian<quint64>(rawChecksum, at + kChecksumAt);
    return bytes;
}

std::optional<PackedRawHeader> PackedRawHeader::decoded(const QByteArray &bytes)
{
    // A head cut short by a truncated file fails the size test here.
    if (bytes.size() != kSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const uchar *at = reinterpret_cast<const uchar *>(bytes.constData());
    if (qFromLittleEndian<quint16>(at + kVersionAt) != kVersion
        || qFromLittleEndian<quint16>(at + kCodecAt) != quint16(Codec::Zstd)
        || qFromLittleEndian<quint32>(at + kReservedAt) != 0)
        return std::nullopt;
    PackedRawHeader header;
    header.rawSize = qFromLittleEndian<quint64>(at + kRawSizeAt);
    header.rawChecksum = qFromLittleEndian<quint64>(at + kChecksumAt);
    return header;
}
