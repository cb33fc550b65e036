/*
 * Reads a placeable Windows metafile held in memory into a Wmf and checks it the way a player
 * would. Read first checks the placeable header and its checksum, then the standard header, then
 * walks each record in turn. It keeps an object table of created pens, brushes and fonts, and a
 * stack of device contexts that track the selected objects, the text colour and the clip.
 * Polylines, text outputs and filled shapes are collected along with the pen, font, brush, colour
 * and clip state in force when they were drawn. The first rule a file breaks ends the walk and is
 * stored in Wmf::error.
 */
#pragma once

// A small reader of placeable Windows metafiles for the tests: it checks the
// headers and walks the records the way a player would, keeping the object
// table, and collects the lines, texts and clip rectangles it meets.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <map>
#include <vector>

namespace wmftest {

enum : quint16 {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kRestoreDc = 0x0127,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kCreatePen = 0x02FA,
    kCreateFont = 0x02FB,
    kCreateBrush = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kPolyPolygon = 0x0538,
    kExtTextOut = 0x0A32,
    kStretchDib = 0x0F43,
};

// One record as stored in the file: its function number and the parameter bytes that follow the
// 6-byte record header.
struct Record
{
    quint16 function = 0;
    QByteArray params;
    // The i-th 16-bit little-endian signed word of the parameters, so word(0) starts at byte 0 and
    // word(2) at byte 4.
    qint16 word(int i) const { return qFromLittleEndian<qint16>(params.constData() + 2 * i); }
    // An unsigned 32-bit value starting at a byte offset, not a word index.
    quint32 dword(int byteOffset) const { return qFromLittleEndian<quint32>(params.constData() + byteOffset); }
};

// A logical pen, brush or font as it was created.
struct Object
{
    // Holds kCreatePen, kCreateBrush or kCreateFont. Read uses it as the key under which a select
    // is recorded, so selecting a pen never replaces the selected brush.
    quint16 kind = 0; // the create function
    QByteArray params;
    qint16 word(int i) const { return qFromLittleEndian<qint16>(params.constData() + 2 * i); }
    quint32 dword(int byteOffset) const { return qFromLittleEndian<quint32>(params.constData() + byteOffset); }
    // The colour sits at byte 6 of the pen parameters, after the style word and the two width
    // words.
    quint32 penColor() const { return dword(6); }
    quint32 brushColor() const { return dword(2); }
    // The bytes from offset 18 up to the first NUL. If there is no NUL, all remaining bytes are
    // returned.
    QByteArray faceName() const { return params.mid(18).split('\0').first(); }
};

struct Text
{
    // The reference point read from the record, as x then y, although the record stores y first.
    QPoint at;
    QByteArray text;
    // The per-character advances found after the text. The list is empty when the record ends
    // right after the text.
    QList<qint16> advances;
    Object font;
    quint32 color = 0;
    // True when any clip rectangle was set in the context that was current at drawing time.
    bool clipped = false;
};

struct Line
{
    QList<QPoint> points;
    Object pen;
    bool clipped = false;
};

// A rectangle, ellipse or polygon with the pen and brush it was drawn with.
struct Shape
{
    // The whole drawing record is kept, so a test can read its own coordinates through word().
    Record record;
    Object pen;
    Object brush;
};

struct Wmf
{
    QString error; // empty when the file reads as a sound metafile
    QRect bounds;  // left, top and the right and bottom edges as width and height
    quint16 unitsPerInch = 0;
    quint16 objectTableSize = 0;
    quint32 sizeWords = 0;
    quint32 largestRecordWords = 0;
    // The largest record size actually read, in words. Read requires it to equal
    // largestRecordWords from the header.
    int largestSeenWords = 0;
    // The most objects that were alive at the same time during the walk.
    int peakObjects = 0;
    std::vector<Record> records;
    QList<Text> texts;
    QList<Line> lines; // polylines, in drawing order
    QList<Shape> shapes;
    // Each IntersectClipRect rectangle in file order, as given. These are not the running
    // intersection.
    QList<QRect> clips;

    // Counts every record with this function, including the final kEof record.
    int count(quint16 function) const
    {
        int n = 0;
        for (const Record &r : records)
            n += r.function == function ? 1 : 0;
        return n;
    }
    const Text *findText(const QByteArray &text) const
    {
        for (const Text &t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
};

// On failure the returned Wmf keeps everything read up to the broken record, with error set. On
// success error is empty.
inline Wmf Read(const QByteArray &file)
{
    Wmf w;
    // Returns a copy of w, so each failing return carries the partial results.
    const auto fail = [&w](const QString &why) {
        w.error = why;
        return w;
    };
    const auto u16 = [&file](qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    const auto u32 = [&file](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    // The minimum is the 22-byte placeable header, the 18-byte standard header and one 3-word end
    // record.
    if (file.size() < 22 + 18 + 6)
        return fail(QStringLiteral("too short"));
    if (u32(0) != 0x9AC6CDD7u)
        return fail(QStringLiteral("no placeable key"));
    if (u16(4) != 0)
        return fail(QStringLiteral("handle not zero"));
    quint16 checksum = 0;
    // The checksum is the XOR of the first ten 16-bit words, bytes 0 to 19. It must match the word
    // at byte 20.
    for (int i = 0; i < 10; ++i)
        checksum ^= u16(2 * i);
    if (checksum != u16(20))
        return fail(QStringLiteral("bad checksum"));
    const qint16 left = qint16(u16(6)), top = qint16(u16(8)), right = qint16(u16(10)), bottom = qint16(u16(12));
    // Right and bottom are stored as width and height. For left 0 and right 100 the width is 100,
    // so QRect::right() is 99.
    w.bounds = QRect(left, top, right - left, bottom - top);
    w.unitsPerInch = u16(14);
    if (u32(16) != 0)
        return fail(QStringLiteral("reserved not zero"));

    if (u16(22) != 1 || u16(24) != 9 || u16(26) != 0x0300 || u16(38) != 0)
        return fail(QStringLiteral("bad metafile header"));
    w.sizeWords = u32(28);
    w.objectTableSize = u16(32);
    w.largestRecordWords = u32(34);
    // The header size counts the words after the placeable header. A size of 100 words therefore
    // needs a file of exactly 222 bytes.
    if (qsizetype(w.sizeWords) * 2 + 22 != file.size())
        return fail(QStringLiteral("size in words %1 does not match the file of %2 bytes").arg(w.sizeWords).arg(file.size()));

    std::map<int, Object> table;
    // What the device context holds; SaveDC pushes a copy, RestoreDC pops it.
    struct Dc
    {
        std::map<quint16, int> selected; // create function -> slot
        quint32 textColor = 0;
        QRect clip;
    };
    // The bottom entry is the live context. SaveDc pushes a copy, and RestoreDc refuses to pop the
    // last entry.
    std::vector<Dc> dcs(1);
    // Returns a default Object when nothing of that kind is selected. It also does so when the
    // selected slot is no longer in the table.
    const auto selectedObject = [&](quint16 kind) {
        const auto s = dcs.back().selected.find(kind);
        const auto o = s == dcs.back().selected.end() ? table.end() : table.find(s->second);
        return o == table.end() ? Object{} : o->second;
    };
    // Records begin right after both headers: 22 + 18 = 40 bytes.
    qsizetype at = 40;
    for (;;) {
        if (at + 6 > file.size())
            return fail(QStringLiteral("records run past the end"));
        const quint32 words = u32(at);
        // Fewer than 3 words cannot hold the size and function fields. A record that runs past the
        // file is rejected before its bytes are copied.
        if (words < 3 || at + qsizetype(words) * 2 > file.size())
            return fail(QStringLiteral("record at %1 has a bad size %2").arg(at).arg(words));
        Record r;
        r.function = u16(at + 4);
        r.params = file.mid(at + 6, qsizetype(words) * 2 - 6);
        w.largestSeenWords = std::max(w.largestSeenWords, int(words));
        at += qsizetype(words) * 2;
        w.records.push_back(r);
        if (r.function == kEof) {
            // The end record must be exactly 3 words and must end the file. Trailing bytes after
            // it fail.
            if (words != 3 || at != file.size())
                return fail(QStringLiteral("end record is not the last 3 words"));
            break;
        }
        switch (r.function) {
        case kCreatePen:
        case kCreateBrush:
        case kCreateFont: {
            // A new object takes the lowest free slot. If slots 0 and 1 are taken and 0 is
            // deleted, the next create goes into slot 0.
            int slot = 0;
            while (table.count(slot))
                ++slot;
            if (slot >= w.objectTableSize)
                return fail(QStringLiteral("object table overflow"));
            table[slot] = Object{r.function, r.params};
            w.peakObjects = std::max(w.peakObjects, int(table.size()));
            break;
        }
        case kSelectObject:
            if (!table.count(r.word(0)))
                return fail(QStringLiteral("select of an empty slot"));
            // The select is recorded only in the live context, under the object's create function.
            dcs.back().selected[table.at(r.word(0)).kind] = r.word(0);
            break;
        case kDeleteObject:
            // Saved contexts are searched too, because a later RestoreDc would select their
            // objects again.
            for (const Dc &dc : dcs)
                for (const auto &[kind, slot] : dc.selected)
                    if (slot == r.word(0))
                        return fail(QStringLiteral("delete of a selected object"));
            if (!table.erase(r.word(0)))
                return fail(QStringLiteral("delete of an empty slot"));
            break;
        case kSetTextColor:
            dcs.back().textColor = r.dword(0);
            break;
        case kSaveDc:
            dcs.push_back(dcs.back());
            break;
        case kRestoreDc:
            // Only the relative restore of -1 is accepted.
            if (r.word(0) != -1 || dcs.size() < 2)
                return fail(QStringLiteral("unbalanced restore"));
            dcs.pop_back();
            // After the pop, every object the restored context selects must still exist.
            for (const auto &[kind, slot] : dcs.back().selected)
                if (!table.count(slot))
                    return fail(QStringLiteral("restore selects a deleted object"));
            break;
        case kIntersectClipRect: {
            // The parameters are stored in reverse order: bottom, right, top, left. Right and
            // bottom are exclusive, hence the -1 to build an inclusive QRect.
            const QRect c(QPoint(r.word(3), r.word(2)), QPoint(r.word(1) - 1, r.word(0) - 1));
            // The first clip is taken as it is, and later ones narrow it by intersection.
            dcs.back().clip = dcs.back().clip.isNull() ? c : dcs.back().clip & c;
            w.clips.append(c);
            break;
        }
        case kPolyline: {
            Line line;
            // word(0) is the point count, followed by x,y pairs. The parameter size must be 2 + 4
            // × count bytes; 3 points need 14 bytes.
            for (int i = 0; i < r.word(0); ++i)
                line.points.append(QPoint(r.word(1 + 2 * i), r.word(2 + 2 * i)));
            if (r.params.size() != 2 + 4 * r.word(0))
                return fail(QStringLiteral("polyline size"));
            line.pen = selectedObject(kCreatePen);
            line.clipped = !dcs.back().clip.isNull();
            w.lines.append(line);
            break;
        }
        case kRectangle:
        case kEllipse:
        case kPolygon:
        case kPolyPolygon:
        case kStretchDib:
            w.shapes.append(Shape{r, selectedObject(kCreatePen), selectedObject(kCreateBrush)});
            break;
        case kExtTextOut: {
            Text t;
            t.at = QPoint(r.word(1), r.word(0));
            const int n = r.word(2);
            const int options = quint16(r.word(3));
            // When either bit of 0x0006 is set in the options, an 8-byte rectangle sits between
            // the four leading words and the text.
            const int textAt = 8 + ((options & 0x0006) ? 8 : 0);
            t.text = r.params.mid(textAt, n);
            // The text is padded to an even length. With 5 characters and no rectangle the text is
            // at byte 8 and the advances start at 8 + 5 + 1 = 14.
            const int dxAt = textAt + n + (n % 2);
            // Whole 16-bit words are read up to the end of the parameters, so an odd final byte is
            // skipped.
            for (int i = 0; dxAt + 2 * i + 1 < r.params.size(); ++i)
                t.advances.append(qFromLittleEndian<qint16>(r.params.constData() + dxAt + 2 * i));
            t.font = selectedObject(kCreateFont);
            t.color = dcs.back().textColor;
            t.clipped = !dcs.back().clip.isNull();
            w.texts.append(t);
            break;
        }
        default:
            break;
        }
    }
    if (dcs.size() != 1)
        return fail(QStringLiteral("saved contexts left at the end"));
    if (w.peakObjects > w.objectTableSize)
        return fail(QStringLiteral("more objects alive than the header says"));
    // The header's largest record must match exactly, not merely be at least as large as any
    // record seen.
    if (quint32(w.largestSeenWords) != w.largestRecordWords)
        return fail(QStringLiteral("largest record %1 words, header says %2").arg(w.largestSeenWords).arg(w.largestRecordWords));
    return w;
}

inline quint32 colorRef(int r, int g, int b)
{
    // Red goes in the low byte and blue in the third. colorRef(255, 0, 0) is 0x0000FF and
    // colorRef(0, 0, 255) is 0xFF0000.
    return quint32(r) | quint32(g) << 8 | quint32(b) << 16;
}

} // namespace wmftest
