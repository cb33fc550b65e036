// kv-read-settings FILE: reads a settings file and parses all of it, the
// least a program that reports on a set must do; the baseline of the info
// command's benchmark as a process.
#include "../SettingsParsePass.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const SettingsParseCount count = parseSettingsText(file.readAll());
    std::printf("%lld sections, %lld entries\n", static_cast<long long>(count.sections),
                static_cast<long long>(count.entries));
    return 0;
}
