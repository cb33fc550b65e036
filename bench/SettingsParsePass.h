#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What reading a settings file costs at the least: every line split into its
// section, key and value, in place, without copies. The benchmarks of info
// measure against it.
struct SettingsParseCount
{
    qsizetype sections = 0;
    qsizetype entries = 0;
    qsizetype nameAndValueBytes = 0;
};

inline SettingsParseCount parseSettingsText(const QByteArray &text)
{
    SettingsParseCount count;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = text.indexOf('\n', from);
        if (to < 0)
            to = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(from, to - from).trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            ++count.sections;
        } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
            ++count.entries;
            count.nameAndValueBytes += line.sliced(equals + 1).trimmed().size() + line.first(equals).trimmed().size();
        }
        from = to + 1;
    }
    return count;
}
