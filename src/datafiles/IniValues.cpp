#include "datafiles/IniValues.h"

#include "datafiles/IniProfile.h"
#include "common/KvError.h"

#include <charconv>
#include <cmath>

namespace {

const QString kNoData = QStringLiteral("no data");
const QString kSetFileSource = QStringLiteral("Set File Object");

// Reads a plain decimal number at the start of [first, last): optional sign,
// digits or a point first. from_chars alone would also take "inf" and "nan".
// The end of what was read is left in rpEnd; false when nothing reads.
bool plainDecimal(const char *first, const char *last, double &value, const char *&rpEnd)
{
    if (first != last && *first == '+')
        ++first;
    const char *p = first;
    if (p != last && *p == '-')
        ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.'))
        return false;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    rpEnd = result.ptr;
    return result.ec == std::errc();
}

// The locale-free conversion: the longest leading part that reads as a
// number, blanks skipped; 0 when there is none.
double leadingNumber(const QByteArray &text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t')
            compact += c;
    double value = 0.0;
    const char *end = nullptr;
    return plainDecimal(compact.constData(), compact.constData() + compact.size(), value, end) ? value : 0.0;
}

// The strict conversion: the whole text must be one plain decimal number.
bool wholeNumber(const QByteArray &text, double &value)
{
    const QByteArray t = text.trimmed();
    const char *last = t.constData() + t.size();
    const char *end = nullptr;
    return plainDecimal(t.constData(), last, value, end) && end == last && std::isfinite(value);
}

bool bothConversionsAgree(const QByteArray &text, double &value)
{
    double strict = 0.0;
    if (!wholeNumber(text, strict))
        return false;
    const double lenient = leadingNumber(text);
    if (strict != lenient)
        return false;
    value = lenient;
    return true;
}

} // namespace

bool findIniString(const QString &file, const QString &section, const QString &key, QString &value)
{
    value = IniProfile::read(file, section, key).value_or(kNoData);
    return value.compare(kNoData, Qt::CaseInsensitive) != 0;
}

QString iniStringOr(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    return IniProfile::read(file, section, key).value_or(defaultValue);
}

void writeIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    IniProfile::write(file, section, key, value);
}

qint32 iniIntOr(const QString &file, const QString &section, const QString &key, qint32 defaultValue)
{
    const std::optional<QString> value = IniProfile::read(file, section, key);
    if (!value)
        return defaultValue;
    const QByteArray bytes = value->toLatin1();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    qint64 number = 0;
    std::from_chars(first, last, number);
    return qint32(std::clamp<qint64>(number, INT32_MIN, INT32_MAX));
}

bool findIniInt(const QString &file, const QString &section, const QString &key, qint16 &number)
{
    const qint32 value = iniIntOr(file, section, key, kIniIntNotFound);
    if (value == kIniIntNotFound || value < INT16_MIN || value > INT16_MAX)
        return false;
    number = qint16(value);
    return true;
}

bool findIniDouble(const QString &file, const QString &section, const QString &key, double &value)
{
    return parseDouble(iniStringOr(file, section, key, QString()), value);
}

bool findIniMultiLineString(const QString &file, const QString &section, const QString &key,
                                  QString &text)
{
    QString value;
    if (!findIniString(file, section, key, value)) {
        text.clear();
        return false;
    }
    if (value.startsWith(u'\\'))
        value.remove(0, 1);
    value.replace(QLatin1String("[nl]"), QLatin1String("\r\n"));
    text = value;
    return true;
}

void writeIniMultiLineString(const QString &file, const QString &section, const QString &key, const QString &text)
{
    // CR LF, a lone CR and a lone LF are each one line break.
    QString stored;
    stored.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            stored += QLatin1String("[nl]");
            ++i; // the character after a CR belongs to the break
        } else if (text[i] == u'\n') {
            stored += QLatin1String("[nl]");
        } else {
            stored += text[i];
        }
    }
    writeIniString(file, section, key, stored);
}

bool flagIsTrue(const QString &value)
{
    return !value.isEmpty() && value.front().toUpper() == u'T';
}

bool iniFlag(const QString &file, const QString &section, const QString &key)
{
    return flagIsTrue(iniStringOr(file, section, key, QStringLiteral("F")));
}

void writeIniFlag(const QString &file, const QString &section, const QString &key, bool value)
{
    writeIniString(file, section, key, value ? QStringLiteral("T") : QStringLiteral("F"));
}

bool rawFileIsCompressed(const QString &settingsFile)
{
    return iniFlag(settingsFile, QStringLiteral("Settings"), QStringLiteral("RawFileCompressed"));
}

qint16 incrementIniCounter(const QString &file, const QString &section, const QString &key)
{
    const qint32 current = iniIntOr(file, section, key, kIniIntNotFound);
    const qint32 next = current == kIniIntNotFound ? 1 : current + 1;
    if (next > INT16_MAX || next < INT16_MIN)
        throw KvError(KvErrorNr::Overflow, QStringLiteral("Overflow in ") + section + key, kSetFileSource);
    writeIniString(file, section, key, QString::number(next));
    return qint16(next);
}

bool parseDouble(const QString &text, double &number)
{
    // Both separators are read as the decimal point. The strict conversion
    // (the whole text one number) and the leading-number conversion must
    // agree; so trailing letters, a second separator or an empty text fail,
    // and the answer is the same on every machine, whatever its locale.
    QByteArray bytes = text.toLatin1();
    bytes.replace(',', '.');
    double value = 0.0;
    if (bothConversionsAgree(bytes, value)) {
        number = value;
        return true;
    }
    number = NOT_FOUND_DOUBLE;
    return false;
}

bool parseInt(const QString &text, qint32 &number)
{
    double value = 0.0;
    if (!parseDouble(text.trimmed(), value))
        return false;
    const double rounded = std::nearbyint(value); // the default rounding: halves to even
    if (rounded < double(INT32_MIN) || rounded > double(INT32_MAX))
        return false;
    number = qint32(rounded);
    return true;
}

QString replaceChar(const QString &text, const QString &a, const QString &b)
{
    if (a.size() != 1 || b.size() != 1)
        throw KvError(3130, QString(), kSetFileSource);
    QString result = text;
    result.replace(a[0], b[0]);
    return result;
}
