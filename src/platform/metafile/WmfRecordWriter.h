#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QtGlobal>
#include <vector>

// The byte layout of a placeable Windows metafile: records as the drawing
// asks for them, the table of graphics objects those records create, and at
// the end the two headers in front of them. Little-endian throughout;
// coordinates are 16-bit logical units, clamped when they lie outside.
class WmfRecordWriter
{
public:
    // Record functions of the format.
    enum Function : quint16 {
        Eof = 0x0000,
        SaveDc = 0x001E,
        SetBkMode = 0x0102,
        SetPolyFillMode = 0x0106,
        RestoreDc = 0x0127,
        SetTextAlign = 0x012E,
        SelectObject = 0x012D,
        DeleteObject = 0x01F0,
        SetTextColor = 0x0209,
        SetWindowOrg = 0x020B,
        SetWindowExt = 0x020C,
        CreatePenIndirect = 0x02FA,
        CreateFontIndirect = 0x02FB,
        CreateBrushIndirect = 0x02FC,
        Polygon = 0x0324,
        Polyline = 0x0325,
        IntersectClipRect = 0x0416,
        Ellipse = 0x0418,
        Rectangle = 0x041B,
        SetPixel = 0x041F,
        PolyPolygon = 0x0538,
        ExtTextOut = 0x0A32,
        StretchDib = 0x0F43,
    };

    // Words in front of every record's parameters: its size (two) and function.
    static constexpr int kRecordHeaderWords = 3;
    static constexpr int kPlaceableHeaderBytes = 22;
    static constexpr int kMetaHeaderBytes = 18;
    static constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
    // A face name holds at most 31 characters and its terminating zero.
    static constexpr int kFaceNameBytes = 32;

    // The value a 16-bit coordinate can hold nearest to v (0 for NaN).
    static qint16 coord(double v);
    // 0x00BBGGRR, as the format keeps colours.
    static quint32 colorRef(int red, int green, int blue);

    // Logical objects as their create records carry them; equal bytes are
    // the same object, so callers compare them to avoid creating it again.
    static QByteArray logPen(quint16 style, int width, quint32 color);
    static QByteArray logBrush(quint16 style, quint32 color, quint16 hatch);
    struct Font
    {
        int height = 0; // negative: the character height without internal leading
        int escapement = 0; // tenths of a degree, counter-clockwise
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        quint8 pitchAndFamily = 0;
        QByteArray faceName; // Windows ANSI
    };
    static QByteArray logFont(const Font &font);

    // Creates an object in the lowest free slot of the object table and
    // returns the slot, which SelectObject and DeleteObject take.
    int Create(Function function, const QByteArray &logObject);
    void select(int slot);
    void Delete(int slot);
    // The largest number of objects that were alive at one time.
    int objectTableSize() const { return int(m_slots.size()); }

    void words(Function function, std::initializer_list<qint16> params);
    void colorRecord(Function function, quint32 color);
    // A rectangle, ellipse or clip record; the right and bottom edges are
    // the first units outside.
    void Box(Function function, int left, int top, int right, int bottom);
    void pixel(const QPoint &at, quint32 color);
    // At most 32767 points; the caller splits longer lines.
    void Points(Function function, const QPolygon &points);
    void polyPolygonRecord(const QList<QPolygon> &polygons);
    // Text at its reference point, one byte a character, with the advance
    // of each character (none, or exactly one per byte).
    void textOut(const QPoint &at, const QByteArray &text, const QList<qint16> &advances);
    // An image stretched over dest as a 24-bit bottom-up DIB.
    void dib(const QRect &dest, const QImage &image);

    // The whole file: placeable header, metafile header, records, end record.
    QByteArray file(const QRect &bounds, quint16 unitsPerInch) const;

private:
    void Record(Function function, const QByteArray &params);

    QByteArray m_records;
    quint32 m_largestRecordWords = 0;
    std::vector<bool> m_slots; // true while the slot holds an object
};
