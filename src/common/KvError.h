#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type of the system: a number, a description and the source
// that raised it, as the user sees them in the message box.
class KvError : public std::exception
{
public:
    KvError(int number, QString description, QString source);

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const QString &source() const noexcept { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// The value of read(), or the default when it raises a KvError: the getters
// "with default" never fail for an absent or malformed value.
template <typename F>
auto kvValueOr(F &&read, decltype(read()) defaultValue) -> decltype(read())
{
    try {
        return read();
    } catch (const KvError &) {
        return defaultValue;
    }
}

// Error numbers raised by more than one module.
namespace KvErrorNr {
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int FileAccess = 75;
}
