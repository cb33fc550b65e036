#include "download/core/ProbeList.h"

#include "common/NumberFormat.h"
#include "common/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <optional>

namespace {

constexpr qint64 kEntrySize = 12;
const QString kProbeFileName = QStringLiteral("kprobes.dat");

QString kindName(qint32 kind)
{
    static const QString names[] = {
        QStringLiteral(" TRACECORD"),    QStringLiteral(" TRACECORD-LR"), QStringLiteral(" TRACESTAFF"),
        QStringLiteral("TRACECORD-SA"), QStringLiteral("TRACECORD-KV"),
    };
    return names[kind - 1];
}

// Length / 12 to the nearest whole number, a half to the even one.
qint64 entryCount(qint64 length)
{
    const qint64 whole = length / kEntrySize;
    const qint64 rest = length % kEntrySize;
    if (rest * 2 > kEntrySize || (rest * 2 == kEntrySize && whole % 2 == 1))
        return whole + 1;
    return whole;
}

std::optional<std::vector<ProbeEntry>> readEntries(const QString &probeFile)
{
    QFile file(probeFile);
    if (probeFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 count = entryCount(file.size());
    // A file that lists no probe at all leaves nothing to choose.
    if (count <= 0 || count > kMaxProbeEntries)
        return std::nullopt;
    std::vector<ProbeEntry> entries;
    for (qint64 i = 0; i < count; ++i) {
        char bytes[kEntrySize];
        if (file.read(bytes, kEntrySize) != kEntrySize)
            return std::nullopt;
        ProbeEntry entry;
        entry.kind = qFromLittleEndian<qint32>(bytes);
        entry.resistance = qFromLittleEndian<qint32>(bytes + 4);
        entry.decimals = qFromLittleEndian<qint32>(bytes + 8);
        if (entry.kind < 1 || entry.kind > 5 || entry.decimals < 0 || entry.decimals > 2)
            return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

double unitResistance(qint32 resistance, bool metres)
{
    const double perMetre = resistance / 100.0;
    return metres ? perMetre : perMetre / kProbeFeetPerMetre;
}

} // namespace

std::vector<ProbeEntry> defaultProbeEntries()
{
    return {{3, 32250, 1}, {3, 34780, 1}, {3, 150000, 0}};
}

std::vector<ProbeEntry> readProbeEntries(const QString &probeFile)
{
    return readEntries(probeFile).value_or(defaultProbeEntries());
}

QString probeFilePath()
{
    const QStringList candidates = {
        programDir() + kProbeFileName,
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/korvalis/") + kProbeFileName,
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("korvalis/") + kProbeFileName),
    };
    for (const QString &path : candidates)
        if (fileExists(path))
            return QDir::cleanPath(path);
    return QString();
}

std::vector<ProbeListItem> fillProbeList(const QString &probeFile, bool metres)
{
    const QString unit = metres ? QStringLiteral("m") : QStringLiteral("ft");
    std::vector<ProbeListItem> items;
    for (const ProbeEntry &entry : readProbeEntries(probeFile)) {
        ProbeListItem item{kindName(entry.kind), entry.resistance, entry.decimals};
        if (entry.kind != 5) {
            const QString pattern = entry.decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(entry.decimals, u'0');
            item.text = format(unitResistance(entry.resistance, metres), pattern) + QStringLiteral(" ohms/") + unit
                + u' ' + item.text;
        }
        items.push_back(item);
    }
    return items;
}

bool enteredUnitResistance(const std::vector<ProbeListItem> &items, int selected, bool metres, double &rdUnitResistance)
{
    if (selected < 0 || size_t(selected) >= items.size())
        return false;
    rdUnitResistance = unitResistance(items[size_t(selected)].resistance, metres);
    return true;
}
