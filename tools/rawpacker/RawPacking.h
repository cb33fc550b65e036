#pragma once

#include <QString>

// Packing a raw data file into a ".cmp" file (PackedRawHeader) and expanding
// it again, byte for byte. Both stream, so raw files of hundreds of megabytes
// need little memory. On failure they throw PackingError and leave the target
// as it was.
void packRawFile(const QString &rawFile, const QString &packedFile);
void expandPackedFile(const QString &packedFile, const QString &rawFile);
