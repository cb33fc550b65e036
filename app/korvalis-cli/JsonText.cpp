/*
 * Builds JSON text by hand. Strings are escaped by Qt's JSON writer, while numbers go through
 * cliNumber so that they keep 17 significant digits in any locale. JsonObjectText collects members
 * as comma-joined text and adds the braces only when text() is called, so members come out in the
 * order they were added. Nested objects and arrays are passed in as text that has already been
 * written, through addJson and jsonArray.
 */
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <cmath>

namespace {

// Example: the value a"b is written as ["a\"b"], and cutting off the first and last byte leaves
// "a\"b".
QByteArray jsonString(const QString &value)
{
    // Qt's escaping of a one-element array, without the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QByteArray cliNumber(double value)
{
    char buffer[64];
    // 64 bytes is more than the longest 17-digit general form, such as -1.2345678901234567e-308,
    // which has 24 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return QByteArray(buffer, qsizetype(result.ptr - buffer));
}

void JsonObjectText::addMember(const char *key, const QByteArray &json)
{
    // A comma goes before every member except the first, so text() never yields a trailing comma.
    if (!m_members.isEmpty())
        m_members += ',';
    m_members += jsonString(QString::fromLatin1(key)) + ':' + json;
}

JsonObjectText &JsonObjectText::addNumber(const char *key, double value)
{
    // JSON has no literal for NaN or infinity, so such values are written as null.
    addMember(key, std::isfinite(value) ? cliNumber(value) : QByteArray("null"));
    return *this;
}

JsonObjectText &JsonObjectText::addInteger(const char *key, qint64 value)
{
    addMember(key, QByteArray::number(value));
    return *this;
}

JsonObjectText &JsonObjectText::addBool(const char *key, bool value)
{
    addMember(key, value ? "true" : "false");
    return *this;
}

JsonObjectText &JsonObjectText::addString(const char *key, const QString &value)
{
    addMember(key, jsonString(value));
    return *this;
}

JsonObjectText &JsonObjectText::addNull(const char *key)
{
    addMember(key, "null");
    return *this;
}

JsonObjectText &JsonObjectText::addJson(const char *key, const QByteArray &json)
{
    addMember(key, json);
    return *this;
}

QByteArray jsonArray(const QList<QByteArray> &values)
{
    // Values are joined unchanged, so each one must already be valid JSON. An empty list gives [].
    return '[' + values.join(',') + ']';
}
