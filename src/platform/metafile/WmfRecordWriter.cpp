/*
 * Turns drawing calls into the byte stream of a placeable Windows metafile. Each drawing method
 * builds a little-endian parameter block and passes it to Record, which puts the record's size in
 * words and its function in front, pads it to an even length and keeps track of the largest
 * record. Object records take the lowest free slot of a table that Delete frees again. file()
 * comes last: it puts the placeable header with its XOR checksum and the metafile header in front
 * of the collected records, and adds the end record after them.
 */
#include "platform/metafile/WmfRecordWriter.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void put16(QByteArray &bytes, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    bytes.append(b, 2);
}

void put32(QByteArray &bytes, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
}

void putCoord(QByteArray &bytes, int v)
{
    put16(bytes, quint16(WmfRecordWriter::coord(v)));
}

void padToWord(QByteArray &bytes)
{
    if (bytes.size() % 2)
        bytes.append('\0');
}

constexpr quint16 kMetafileInMemory = 1;
constexpr quint16 kMetafileVersion = 0x0300;
constexpr quint32 kBitmapInfoHeaderBytes = 40;
constexpr quint32 kSourceCopy = 0x00CC0020;
constexpr quint16 kDibRgbColors = 0;
constexpr quint8 kAnsiCharset = 0;
constexpr quint8 kOutTrueTypePrecision = 4;

} // namespace

// NaN is caught first because clamping and rounding it has no meaningful result. Other values are
// clamped and then rounded half away from zero, so 40000.6 gives 32767 and -2.5 gives -3.
qint16 WmfRecordWriter::coord(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<qint16>::min();
    constexpr double hi = std::numeric_limits<qint16>::max();
    return qint16(std::lround(std::clamp(v, lo, hi)));
}

// Each channel is clamped to 0..255 before it is shifted into place, so (300, 0, 16) packs as
// 0x001000FF.
quint32 WmfRecordWriter::colorRef(int red, int green, int blue)
{
    return quint32(qBound(0, red, 255)) | quint32(qBound(0, green, 255)) << 8 | quint32(qBound(0, blue, 255)) << 16;
}

QByteArray WmfRecordWriter::logPen(quint16 style, int width, quint32 color)
{
    QByteArray b;
    put16(b, style);
    putCoord(b, width); // a POINTS of which only x counts
    putCoord(b, 0);
    put32(b, color);
    return b;
}

QByteArray WmfRecordWriter::logBrush(quint16 style, quint32 color, quint16 hatch)
{
    QByteArray b;
    put16(b, style);
    put32(b, color);
    put16(b, hatch);
    return b;
}

QByteArray WmfRecordWriter::logFont(const Font &font)
{
    QByteArray b;
    putCoord(b, font.height);
    putCoord(b, 0); // width: the font's own aspect
    putCoord(b, font.escapement);
    putCoord(b, font.escapement); // orientation of each character follows the line
    putCoord(b, font.weight);
    b.append(char(font.italic ? 1 : 0));
    b.append(char(font.underline ? 1 : 0));
    b.append(char(font.strikeOut ? 1 : 0));
    b.append(char(kAnsiCharset));
    // Outline fonts, so that rotated text stays rotated on Windows.
    b.append(char(kOutTrueTypePrecision));
    b.append('\0'); // clip precision: default
    b.append('\0'); // quality: default
    b.append(char(font.pitchAndFamily));
    // The name is cut to 31 bytes and then zero-padded to 32, so a zero always ends it; a 40-byte
    // name keeps its first 31 bytes.
    QByteArray face = font.faceName.left(kFaceNameBytes - 1);
    face.resize(kFaceNameBytes, '\0');
    b.append(face);
    return b;
}

// The first false slot is reused, and the table grows by one only when none is free, so its size
// is the peak number of live objects; slots {true, false, true} give slot 1.
int WmfRecordWriter::Create(Function function, const QByteArray &logObject)
{
    const auto free = std::find(m_slots.begin(), m_slots.end(), false);
    const int slot = int(free - m_slots.begin());
    if (free == m_slots.end())
        m_slots.push_back(true);
    else
        *free = true;
    Record(function, logObject);
    return slot;
}

void WmfRecordWriter::select(int slot)
{
    words(SelectObject, {qint16(slot)});
}

void WmfRecordWriter::Delete(int slot)
{
    // Out-of-range or already free slots write nothing, so deleting a slot twice emits only one
    // DeleteObject record.
    if (slot < 0 || size_t(slot) >= m_slots.size() || !m_slots[size_t(slot)])
        return;
    m_slots[size_t(slot)] = false;
    words(DeleteObject, {qint16(slot)});
}

void WmfRecordWriter::words(Function function, std::initializer_list<qint16> params)
{
    QByteArray b;
    for (qint16 w : params)
        put16(b, quint16(w));
    Record(function, b);
}

void WmfRecordWriter::colorRecord(Function function, quint32 color)
{
    QByteArray b;
    put32(b, color);
    Record(function, b);
}

void WmfRecordWriter::Box(Function function, int left, int top, int right, int bottom)
{
    // The records keep the corners in reverse order.
    words(function, {coord(bottom), coord(right), coord(top), coord(left)});
}

// The colour comes first, then y before x, in the order the SetPixel record keeps its parameters.
void WmfRecordWriter::pixel(const QPoint &at, quint32 color)
{
    QByteArray b;
    put32(b, color);
    putCoord(b, at.y());
    putCoord(b, at.x());
    Record(SetPixel, b);
}

void WmfRecordWriter::Points(Function function, const QPolygon &points)
{
    // The count field holds at most 32767, and any points past that are not written.
    const qsizetype n = std::min<qsizetype>(points.size(), std::numeric_limits<qint16>::max());
    QByteArray b;
    b.reserve(2 + 4 * n);
    put16(b, quint16(n));
    for (qsizetype i = 0; i < n; ++i) {
        putCoord(b, points[i].x());
        putCoord(b, points[i].y());
    }
    Record(function, b);
}

// The layout is the polygon count, then every polygon's point count, then all points in the same
// order.
void WmfRecordWriter::polyPolygonRecord(const QList<QPolygon> &polygons)
{
    QByteArray b;
    put16(b, quint16(polygons.size()));
    for (const QPolygon &p : polygons)
        put16(b, quint16(p.size()));
    for (const QPolygon &p : polygons)
        for (const QPoint &pt : p) {
            putCoord(b, pt.x());
            putCoord(b, pt.y());
        }
    Record(PolyPolygon, b);
}

void WmfRecordWriter::textOut(const QPoint &at, const QByteArray &text, const QList<qint16> &advances)
{
    QByteArray b;
    putCoord(b, at.y());
    putCoord(b, at.x());
    put16(b, quint16(text.size()));
    put16(b, 0); // no options, so no rectangle follows
    b.append(text);
    // The text is padded to a whole word so that the 16-bit advances that follow are aligned;
    // "abc" gets one zero byte. Advances are written only when there is exactly one per byte,
    // otherwise the record carries only the text.
    padToWord(b);
    if (advances.size() == text.size())
        for (qint16 dx : advances)
            put16(b, quint16(dx));
    Record(ExtTextOut, b);
}

void WmfRecordWriter::dib(const QRect &dest, const QImage &image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    const int w = bgr.width(), h = bgr.height();
    // Each row of 3-byte pixels is rounded up to a multiple of 4 bytes: a width of 5 gives 15
    // bytes, which becomes 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    QByteArray b;
    // The 22 bytes are the raster operation (4), the colour usage (2) and eight 2-byte coordinates
    // (16).
    b.reserve(22 + int(kBitmapInfoHeaderBytes) + rowBytes * h);
    put32(b, kSourceCopy);
    put16(b, kDibRgbColors);
    putCoord(b, h); // source height, width, y, x
    putCoord(b, w);
    putCoord(b, 0);
    putCoord(b, 0);
    putCoord(b, dest.height()); // destination height, width, y, x
    putCoord(b, dest.width());
    putCoord(b, dest.y());
    putCoord(b, dest.x());

    put32(b, kBitmapInfoHeaderBytes);
    put32(b, quint32(w));
    put32(b, quint32(h)); // positive: bottom row first
    put16(b, 1);          // planes
    put16(b, 24);         // bits a pixel
    put32(b, 0);          // no compression
    put32(b, quint32(rowBytes * h));
    put32(b, 0); // pixels a metre, x and y: unknown
    put32(b, 0);
    put32(b, 0); // colours used and important: none, no palette
    put32(b, 0);
    const QByteArray pad(rowBytes - w * 3, '\0');
    // Rows are written from the last scanline to the first, because the positive height in the
    // header declares the bitmap bottom-up.
    for (int y = h - 1; y >= 0; --y) {
        b.append(reinterpret_cast<const char *>(bgr.constScanLine(y)), w * 3);
        b.append(pad);
    }
    Record(StretchDib, b);
}

void WmfRecordWriter::Record(Function function, const QByteArray &params)
{
    // The size counts the 3 header words plus the parameters rounded up to whole words; 5
    // parameter bytes give 3 + 3 = 6 words.
    const quint32 words = quint32(kRecordHeaderWords + (params.size() + 1) / 2);
    put32(m_records, words);
    put16(m_records, function);
    m_records.append(params);
    // Padding keeps m_records at an even length, so every record starts on a word boundary and the
    // word count in file() divides exactly.
    padToWord(m_records);
    m_largestRecordWords = std::max(m_largestRecordWords, words);
}

QByteArray WmfRecordWriter::file(const QRect &bounds, quint16 unitsPerInch) const
{
    QByteArray file;
    file.reserve(kPlaceableHeaderBytes + kMetaHeaderBytes + m_records.size() + 2 * kRecordHeaderWords);

    put32(file, kPlaceableKey);
    put16(file, 0); // handle: always zero on disk
    putCoord(file, bounds.left());
    putCoord(file, bounds.top());
    putCoord(file, bounds.x() + bounds.width());
    putCoord(file, bounds.y() + bounds.height());
    put16(file, unitsPerInch);
    put32(file, 0); // reserved
    quint16 checksum = 0;
    // The checksum XORs the first ten words, which are the 20 bytes written so far: key 4, handle
    // 2, bounds 8, units 2 and reserved 4.
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(file.constData() + 2 * i);
    put16(file, checksum);

    const quint32 eofWords = kRecordHeaderWords;
    // The total covers the metafile header, the records and the 3 words of the end record appended
    // below.
    const quint32 totalWords = quint32((kMetaHeaderBytes + m_records.size()) / 2) + eofWords;
    put16(file, kMetafileInMemory);
    put16(file, kMetaHeaderBytes / 2);
    put16(file, kMetafileVersion);
    put32(file, totalWords);
    put16(file, quint16(m_slots.size()));
    // The largest-record field is at least the end record's 3 words, even when no records were
    // written.
    put32(file, std::max(m_largestRecordWords, eofWords));
    put16(file, 0); // members: unused

    file.append(m_records);
    // The end record has only its header: a size of 3 words and function 0.
    put32(file, eofWords);
    put16(file, Eof);
    return file;
}
