#pragma once

#include <QByteArray>
#include <QString>

// Numbers as korvalis-cli prints them: 17 significant digits (%.17g), so
// that every double reads back exactly, whatever the locale.
QByteArray cliNumber(double value);

// One JSON object, members in the order they are added. Qt's JSON writer
// chooses its own number format, hence this small one.
class JsonObjectText
{
public:
    JsonObjectText &addNumber(const char *key, double value); // null when not finite
    JsonObjectText &addInteger(const char *key, qint64 value);
    JsonObjectText &addBool(const char *key, bool value);
    JsonObjectText &addString(const char *key, const QString &value);
    JsonObjectText &addNull(const char *key);
    JsonObjectText &addJson(const char *key, const QByteArray &json);

    QByteArray text() const { return '{' + m_members + '}'; }

private:
    void addMember(const char *key, const QByteArray &json);

    QByteArray m_members;
};

// A JSON array of already written values.
QByteArray jsonArray(const QList<QByteArray> &values);
