#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// One scratch folder for the whole run; every input is laid down in it as a file.
inline QString scratchPath(const QString &name)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir.filePath(name);
}

inline QString writeScratch(const QString &name, QByteArrayView bytes)
{
    const QString path = scratchPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    return path;
}

inline QByteArrayView inputBytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A property of the reader does not hold: libFuzzer keeps the input.
#define KV_FUZZ_CHECK(condition)                                                                                      \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            std::fprintf(stderr, "check failed: %s\n", #condition);                                                  \
            std::abort();                                                                                             \
        }                                                                                                             \
    } while (false)
