#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class SettingsFile;

// The keys of one graph in its set's settings file: the "[Channel n]" section
// of a channel graph, the "[Event n]" section of an event graph. Code that
// only reads or writes a graph's keys needs neither the whole DataSet nor the
// section names; this class touches nothing but those sections. Every value
// is read from the file when it is asked for, as the data set's are.
class GraphSettings
{
public:
    // The section of a graph; raises for a graph that does not exist.
    using SectionOf = std::function<QString(qint32 graph)>;

    GraphSettings(const SettingsFile &file, SectionOf sectionOf);

    // The plain getters raise a KvError for an absent or malformed value,
    // the "Or" ones give the default instead.
    double readDouble(qint32 graph, const QString &key) const;
    double doubleOr(qint32 graph, const QString &key, double defaultValue) const;
    QString readString(qint32 graph, const QString &key) const;
    QString stringOr(qint32 graph, const QString &key, const QString &defaultValue) const;
    qint32 readInt(qint32 graph, const QString &key) const;
    qint32 intOr(qint32 graph, const QString &key, qint32 defaultValue) const;
    bool isTrue(qint32 graph, const QString &key) const;

    // Adds one to the counter and returns the new count.
    qint32 nextCounter(qint32 graph, const QString &key);
    void writeString(qint32 graph, const QString &key, const QString &value);

private:
    const SettingsFile &m_file;
    SectionOf m_sectionOf;
};
