#pragma once

#include <QString>

// The profile reads and writes every INI file of the system goes through.

// The number a failed number parse gives.
constexpr double NOT_FOUND_DOUBLE = -1.23456789E-300;
// The default of the integer reads; a read that returns it counts as absent.
constexpr qint16 kIniIntNotFound = -30000;

// False when file, section or key is absent or the value is "no data" in any case.
bool findIniString(const QString &file, const QString &section, const QString &key,
                         QString &value);
QString iniStringOr(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue);
void writeIniString(const QString &file, const QString &section, const QString &key, const QString &value);

// Integer read as the platform's profile functions do it: the leading decimal
// digits of the value, 0 when there are none, the default when absent.
qint32 iniIntOr(const QString &file, const QString &section, const QString &key, qint32 defaultValue);
bool findIniInt(const QString &file, const QString &section, const QString &key, qint16 &value);
bool findIniDouble(const QString &file, const QString &section, const QString &key, double &value);

// Multi-line texts are stored on one line with "[nl]" for each line break.
bool findIniMultiLineString(const QString &file, const QString &section, const QString &key,
                                  QString &value);
void writeIniMultiLineString(const QString &file, const QString &section, const QString &key, const QString &text);

// A flag is true when the first character of its value is "T" or "t".
bool flagIsTrue(const QString &value);
bool iniFlag(const QString &file, const QString &section, const QString &key);
void writeIniFlag(const QString &file, const QString &section, const QString &key, bool value);
bool rawFileIsCompressed(const QString &settingsFile);

// Counter plus one (1 when absent), written back and returned.
qint16 incrementIniCounter(const QString &file, const QString &section, const QString &key);

// Reads "2.5" and "2,5" alike, whatever the machine's locale. False (and
// NOT_FOUND_DOUBLE) for anything that is not wholly one number.
bool parseDouble(const QString &text, double &value);
// Decimal text to a 32-bit integer, a fraction rounded half to even.
bool parseInt(const QString &text, qint32 &value);

// Every a replaced by b; raises 3130 when a or b is not exactly one character.
QString replaceChar(const QString &text, const QString &a, const QString &b);
