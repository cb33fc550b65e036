#include "SettingsDocument.h"

#include "ParameterValidation.h"
#include "datafiles/AnsiText.h"
#include "common/KvError.h"

#include "common/SafeFileWriter.h"

namespace DatasetGen {

SettingsDocument::Section &SettingsDocument::section(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    m_sections.push_back({name, {}});
    return m_sections.back();
}

void SettingsDocument::set(const QString &sectionName, const QString &key, const QString &value)
{
    Section &s = section(sectionName);
    const QString prefix = key + u'=';
    for (QString &line : s.lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            line = prefix + value;
            return;
        }
    s.lines.append(prefix + value);
}

void SettingsDocument::addLine(const QString &sectionName, const QString &line)
{
    section(sectionName).lines.append(line);
}

QByteArray SettingsDocument::toBytes() const
{
    QStringList lines;
    for (const Section &s : m_sections) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(u'[' + s.name + u']');
        lines += s.lines;
    }
    return toAnsi(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void SettingsDocument::save(const QString &path) const
{
    QString error;
    if (!SafeFileWriter::writeWhole(path, toBytes(), error))
        throw KvError(kGenErrorNumber, QStringLiteral("Can't write %1: %2").arg(path, error), generatorErrorSource());
}

} // namespace DatasetGen
