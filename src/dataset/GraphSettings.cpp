/*
 * Reads and writes one graph's keys by resolving its section through the SectionOf function on
 * every call and forwarding to the settings file. The Or variants wrap the plain readers in
 * kvValueOr with the given default.
 */
#include "dataset/GraphSettings.h"

#include "common/KvError.h"
#include "datafiles/SettingsFile.h"

#include <utility>

GraphSettings::GraphSettings(const SettingsFile &file, SectionOf sectionOf)
    : m_file(file), m_sectionOf(std::move(sectionOf))
{
}

double GraphSettings::readDouble(qint32 graph, const QString &key) const
{
    // The section is resolved on each call, so a graph whose section cannot be named raises here
    // as well.
    return m_file.doubleIn(m_sectionOf(graph), key);
}

double GraphSettings::doubleOr(qint32 graph, const QString &key, double defaultValue) const
{
    return kvValueOr([&] { return readDouble(graph, key); }, defaultValue);
}

QString GraphSettings::readString(qint32 graph, const QString &key) const
{
    return m_file.stringIn(m_sectionOf(graph), key);
}

QString GraphSettings::stringOr(qint32 graph, const QString &key, const QString &defaultValue) const
{
    return kvValueOr([&] { return readString(graph, key); }, defaultValue);
}

qint32 GraphSettings::readInt(qint32 graph, const QString &key) const
{
    return m_file.intIn(m_sectionOf(graph), key);
}

qint32 GraphSettings::intOr(qint32 graph, const QString &key, qint32 defaultValue) const
{
    return kvValueOr([&] { return readInt(graph, key); }, defaultValue);
}

bool GraphSettings::isTrue(qint32 graph, const QString &key) const
{
    return m_file.isTrue(m_sectionOf(graph), key);
}

qint32 GraphSettings::nextCounter(qint32 graph, const QString &key)
{
    // The settings file does the increment and the write; the new count is what comes back.
    return m_file.incrementCounter(m_sectionOf(graph), key);
}

void GraphSettings::writeString(qint32 graph, const QString &key, const QString &value)
{
    m_file.writeString(m_sectionOf(graph), key, value);
}

