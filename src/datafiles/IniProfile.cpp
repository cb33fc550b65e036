#include "datafiles/IniProfile.h"

#include "datafiles/AnsiText.h"
#include "common/FileReadScope.h"
#include "common/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

// Some editors put a UTF-8 byte-order mark before the first line; the text
// after it is UTF-8.
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

bool hasUtf8Mark(const QByteArray &text)
{
    return text.startsWith(kUtf8Mark);
}

QString decoded(QByteArrayView bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes);
}

QByteArray encoded(const QString &text, bool utf8)
{
    return utf8 ? text.toUtf8() : toAnsi(text);
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

enum class LineKind { Other, Section, Key };

struct Line
{
    qsizetype begin = 0;   // first byte of the line
    qsizetype end = 0;     // end of its content, before the line break
    qsizetype next = 0;    // first byte after the line break
    bool hasBreak = false; // ends in LF (a CR alone does not end a line)
    LineKind kind = LineKind::Other;
    QByteArrayView name;   // section name or key name
    QByteArrayView value;  // key value
};

// Walks the lines of an INI text; a line break is LF or CR LF.
class LineReader
{
public:
    explicit LineReader(const QByteArray &text) : m_text(text), m_pos(hasUtf8Mark(text) ? kUtf8Mark.size() : 0) {}

    bool next(Line &line)
    {
        if (m_pos >= m_text.size())
            return false;
        line = Line{};
        line.begin = m_pos;
        const qsizetype lf = m_text.indexOf('\n', m_pos);
        line.next = lf < 0 ? m_text.size() : lf + 1;
        line.end = lf < 0 ? m_text.size() : lf;
        line.hasBreak = lf >= 0;
        if (line.end > line.begin && m_text[line.end - 1] == '\r')
            --line.end;
        m_pos = line.next;

        const QByteArrayView content = trimmed(QByteArrayView(m_text).sliced(line.begin, line.end - line.begin));
        if (content.startsWith('[')) {
            qsizetype close = content.indexOf(']');
            if (close < 0)
                close = content.size();
            line.kind = LineKind::Section;
            line.name = trimmed(content.sliced(1, close - 1));
        } else if (const qsizetype eq = content.indexOf('='); eq >= 0) {
            line.kind = LineKind::Key;
            line.name = trimmed(content.first(eq));
            line.value = trimmed(content.sliced(eq + 1));
        }
        return true;
    }

private:
    const QByteArray &m_text;
    qsizetype m_pos;
};

struct Lookup
{
    bool sectionFound = false;
    qsizetype keyLineBegin = -1, keyLineEnd = -1;
    QByteArrayView value;
    // Where a missing key goes: after the last non-blank line of the first matching section.
    qsizetype sectionTail = -1;
    bool sectionTailHasBreak = true;
};

Lookup find(const QByteArray &text, QByteArrayView section, QByteArrayView key)
{
    Lookup result;
    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool inFirstSection = false;
    while (reader.next(line)) {
        if (line.kind == LineKind::Section) {
            inSection = sameName(line.name, section);
            inFirstSection = inSection && !result.sectionFound;
            if (inFirstSection) {
                result.sectionFound = true;
                result.sectionTail = line.next;
                result.sectionTailHasBreak = line.hasBreak;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (line.kind == LineKind::Key && sameName(line.name, key)) {
            result.keyLineBegin = line.begin;
            result.keyLineEnd = line.end;
            result.value = line.value;
            return result;
        }
        if (inFirstSection && line.end > line.begin && !trimmed(QByteArrayView(text).sliced(line.begin, line.end - line.begin)).isEmpty()) {
            result.sectionTail = line.next;
            result.sectionTailHasBreak = line.hasBreak;
        }
    }
    return result;
}

// Every value of a text by section and key, as find() would answer them:
// names without regard to ASCII case, the first of a repeated key.
class KeyIndex
{
public:
    explicit KeyIndex(const QByteArray &text) : m_text(text)
    {
        LineReader reader(m_text);
        Line line;
        std::optional<QByteArrayView> section;
        while (reader.next(line)) {
            if (line.kind == LineKind::Section)
                section = line.name;
            else if (line.kind == LineKind::Key && section)
                m_values.try_emplace(nameOf(*section, line.name), line.value);
        }
    }

    std::optional<QByteArrayView> find(QByteArrayView section, QByteArrayView key) const
    {
        const auto found = m_values.find(nameOf(section, key));
        if (found == m_values.end())
            return std::nullopt;
        return found->second;
    }

private:
    // A line break never occurs in a name, so it parts the two.
    static std::string nameOf(QByteArrayView section, QByteArrayView key)
    {
        std::string name;
        name.reserve(size_t(section.size() + key.size() + 1));
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; };
        std::transform(section.begin(), section.end(), std::back_inserter(name), lower);
        name += '\n';
        std::transform(key.begin(), key.end(), std::back_inserter(name), lower);
        return name;
    }

    QByteArray m_text; // the views below point into it
    std::unordered_map<std::string, QByteArrayView> m_values;
};

// Within a read scope the kept text is indexed once, on its first lookup.
const KeyIndex &indexOfKeptText(const QString &file, const QByteArray &text)
{
    std::any *parsed = FileReadScope::parsed(file);
    if (!parsed->has_value())
        parsed->emplace<KeyIndex>(text);
    return std::any_cast<const KeyIndex &>(*parsed);
}

bool readFile(const QString &file, QByteArray &text)
{
    QFile f;
    QString error;
    if (!openRegularFileForReading(f, file, error) || f.size() > IniProfile::kMaxFileBytes)
        return false;
    text = f.readAll();
    return f.error() == QFileDevice::NoError;
}

QByteArray lineBreakOf(const QByteArray &text)
{
    const qsizetype lf = text.indexOf('\n');
    if (lf > 0 && text[lf - 1] != '\r')
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

// What ends a last line that has no LF: a CR already there only needs its LF.
QByteArray lineBreakAfter(QByteArrayView text, const QByteArray &eol)
{
    return text.endsWith('\r') ? QByteArrayLiteral("\n") : eol;
}

// A value with a line break in it would split its line and corrupt the file.
QByteArray singleLine(QByteArray bytes)
{
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

namespace IniProfile {

std::optional<QString> read(const QString &file, const QString &section, const QString &key)
{
    QByteArray text;
    const KeyIndex *index = nullptr;
    if (const QByteArray *kept = FileReadScope::text(file)) {
        text = *kept;
        index = &indexOfKeptText(file, text);
    } else if (readFile(file, text)) {
        FileReadScope::keep(file, text);
    } else {
        return std::nullopt;
    }
    const bool utf8 = hasUtf8Mark(text);
    std::optional<QByteArrayView> value;
    if (index) {
        value = index->find(encoded(section, utf8), encoded(key, utf8));
    } else if (const Lookup found = find(text, encoded(section, utf8), encoded(key, utf8)); found.keyLineBegin >= 0) {
        value = found.value;
    }
    if (!value)
        return std::nullopt;
    return decoded(value->first(std::min(value->size(), kMaxValueLength)), utf8);
}

bool write(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QString error;
    return write(file, section, key, value, error);
}

bool write(const QString &file, const QString &section, const QString &key, const QString &value, QString &error)
{
    return writeAll(file, {{section, key, value}}, error);
}

bool writeAll(const QString &file, const std::vector<Entry> &entries, QString &error)
{
    FileReadScope::forget(file);
    QByteArray text;
    const FileStatus status = regularFileStatus(file);
    if (!status.isUsable()) {
        error = status.refusal;
        return false;
    }
    if (status.isRegular()) {
        // The rename of an atomic write would get past a read-only file.
        if (!QFileInfo(file).isWritable()) {
            error = QStringLiteral("Cannot write %1: the file is read-only").arg(QDir::toNativeSeparators(file));
            return false;
        }
        QFile in;
        if (!openRegularFileForReading(in, file, error))
            return false;
        if (in.size() > IniProfile::kMaxFileBytes) {
            error = QStringLiteral("Cannot write %1: it is too large to be a settings file").arg(QDir::toNativeSeparators(file));
            return false;
        }
        text = in.readAll();
        if (in.error() != QFileDevice::NoError) {
            error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(file), in.errorString());
            return false;
        }
    }
    const bool utf8 = hasUtf8Mark(text);
    const QByteArray eol = lineBreakOf(text);
    for (const Entry &entry : entries) {
        const QByteArray sectionBytes = singleLine(encoded(entry.section, utf8));
        const QByteArray keyBytes = singleLine(encoded(entry.key, utf8));
        const QByteArray keyLine = keyBytes + '=' + singleLine(encoded(entry.value, utf8));

        const Lookup found = find(text, trimmed(sectionBytes), trimmed(keyBytes));
        if (found.keyLineBegin >= 0) {
            text.replace(found.keyLineBegin, found.keyLineEnd - found.keyLineBegin, keyLine);
        } else if (found.sectionFound) {
            QByteArray insert = keyLine + eol;
            if (!found.sectionTailHasBreak)
                insert.prepend(lineBreakAfter(text.first(found.sectionTail), eol));
            text.insert(found.sectionTail, insert);
        } else {
            if (!text.isEmpty() && !text.endsWith('\n'))
                text += lineBreakAfter(text, eol);
            text += '[' + sectionBytes + ']' + eol + keyLine + eol;
        }
    }

    return SafeFileWriter::writeWhole(file, text, error);
}

} // namespace IniProfile
