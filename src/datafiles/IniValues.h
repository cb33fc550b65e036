#pragma once

#include <QString>

// The profile reads and writes every INI file of the system goes through.

// The number a failed number parse gives.
constexpr double NOT_FOUND_DOUBLE = -1.23456789E-300;
// The default of the integer reads; a read that returns it counts as absent.
constexpr qint16 kIniIntNotFound = -30000;

// False when file, section or key is absent or the value is "no data" in any case.
bool GetIniStrCheckFound(const QString &file, const QString &section, const QString &key,
                         QString &rsValue);
QString sGetIniStrDefault(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue);
void WriteIniStr(const QString &file, const QString &section, const QString &key, const QString &value);

// Integer read as the platform's profile functions do it: the leading decimal
// digits of the value, 0 when there are none, the default when absent.
qint32 lGetIniIntDefault(const QString &file, const QString &section, const QString &key, qint32 defaultValue);
bool GetIniIntCheckFound(const QString &file, const QString &section, const QString &key, qint16 &rwValue);
bool GetIniDoubleCheckFound(const QString &file, const QString &section, const QString &key, double &rdValue);

// Multi-line texts are stored on one line with "[nl]" for each line break.
bool GetIniMultiLineStrCheckFound(const QString &file, const QString &section, const QString &key,
                                  QString &rsValue);
void WriteIniMultiLineStr(const QString &file, const QString &section, const QString &key, const QString &text);

// A flag is true when the first character of its value is "T" or "t".
bool bFlagValue(const QString &value);
bool bIniSettingTrue(const QString &file, const QString &section, const QString &key);
void WriteIniBool(const QString &file, const QString &section, const QString &key, bool value);
bool bRawFileCompressed(const QString &settingsFile);

// Counter plus one (1 when absent), written back and returned.
qint16 wIncrementIniInt(const QString &file, const QString &section, const QString &key);

// Reads "2.5" and "2,5" alike, whatever the machine's locale. False (and
// NOT_FOUND_DOUBLE) for anything that is not wholly one number.
bool GetDoubleFromStrCheckFound(const QString &text, double &rdValue);
// Decimal text to a 32-bit integer, a fraction rounded half to even.
bool bTextToLong(const QString &text, qint32 &rlValue);

// Every a replaced by b; raises 3130 when a or b is not exactly one character.
QString sReplaceChar(const QString &text, const QString &a, const QString &b);
