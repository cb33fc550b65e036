/*
 * Builds the probe choices for the download window from the probe file, a packed list of 12-byte
 * little-endian entries. readEntries checks the whole file and returns either every entry or a
 * reason; readProbeFile turns any failure into the three default entries, with a problem text only
 * when a named file was read and found wrong. fillProbeList turns the entries into display items
 * whose resistance stays in file units. enteredUnitResistance converts the chosen item to ohms per
 * metre or per foot.
 */
#include "download/core/ProbeList.h"

#include "common/NumberFormat.h"
#include "common/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <variant>

namespace {

// Three 32-bit integers: kind, resistance and decimals, at offsets 0, 4 and 8.
constexpr qint64 kEntrySize = 12;
const QString kProbeFileName = QStringLiteral("kprobes.dat");

QString kindName(qint32 kind)
{
    static const QString names[] = {
        QStringLiteral(" TRACECORD"),    QStringLiteral(" TRACECORD-LR"), QStringLiteral(" TRACESTAFF"),
        QStringLiteral("TRACECORD-SA"), QStringLiteral("TRACECORD-KV"),
    };
    // Kinds 1 to 5 map to indexes 0 to 4; readEntries refuses any other kind, so only those reach
    // here.
    return names[kind - 1];
}

// Length / 12 to the nearest whole number, a half to the even one.
qint64 entryCount(qint64 length)
{
    const qint64 whole = length / kEntrySize;
    const qint64 rest = length % kEntrySize;
    // For example, 36 bytes give 3; 30 give 2 (rest 6 is half, whole 2 is even); 18 give 2 (rest
    // 6, whole 1 is odd), so the second read gets 6 bytes and ends in the "cut short" reason.
    if (rest * 2 > kEntrySize || (rest * 2 == kEntrySize && whole % 2 == 1))
        return whole + 1;
    return whole;
}

// The entries, or why the file is not a whole probe list.
std::variant<std::vector<ProbeEntry>, QString> readEntries(const QString &probeFile)
{
    QFile file(probeFile);
    // An empty reason means there is no file to speak of, so readProbeFile gives the defaults
    // without a problem text.
    if (probeFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 count = entryCount(file.size());
    // A file that lists no probe at all leaves nothing to choose.
    if (count <= 0)
        return QStringLiteral("it lists no probe");
    // kMaxProbeEntries is 129; a longer file is refused whole rather than cut.
    if (count > kMaxProbeEntries)
        return QStringLiteral("it holds more than %1 probes").arg(kMaxProbeEntries);
    std::vector<ProbeEntry> entries;
    for (qint64 i = 0; i < count; ++i) {
        char bytes[kEntrySize];
        if (file.read(bytes, kEntrySize) != kEntrySize)
            return QStringLiteral("probe %1 is cut short").arg(i + 1);
        ProbeEntry entry;
        entry.kind = qFromLittleEndian<qint32>(bytes);
        entry.resistance = qFromLittleEndian<qint32>(bytes + 4);
        entry.decimals = qFromLittleEndian<qint32>(bytes + 8);
        // Any entry out of range refuses the whole file, so callers see either every entry or the
        // defaults.
        if (entry.kind < 1 || entry.kind > 5)
            return QStringLiteral("probe %1 is of kind %2, not 1 to 5").arg(i + 1).arg(entry.kind);
        if (entry.decimals < 0 || entry.decimals > 2)
            return QStringLiteral("probe %1 shows %2 decimals, not 0 to 2").arg(i + 1).arg(entry.decimals);
        // A probe of no resistance would make a set whose distances are never finite.
        if (entry.resistance <= 0)
            return QStringLiteral("probe %1 has a resistance of %2, not above 0").arg(i + 1).arg(entry.resistance);
        entries.push_back(entry);
    }
    return entries;
}

double unitResistance(qint32 resistance, bool metres)
{
    // The file holds hundredths of an ohm per metre: 32250 gives 322.5 ohms/m, or 322.5 / 3.281 ≈
    // 98.29 ohms/ft.
    const double perMetre = resistance / 100.0;
    return metres ? perMetre : perMetre / kProbeFeetPerMetre;
}

} // namespace

std::vector<ProbeEntry> defaultProbeEntries()
{
    // Kind 3 each, at 322.5 and 347.8 ohms/m with one decimal shown, and 1500 ohms/m with none.
    return {{3, 32250, 1}, {3, 34780, 1}, {3, 150000, 0}};
}

ProbeFileContents readProbeFile(const QString &probeFile)
{
    auto read = readEntries(probeFile);
    if (auto *entries = std::get_if<std::vector<ProbeEntry>>(&read))
        return {std::move(*entries), QString()};
    const QString &reason = std::get<QString>(read);
    ProbeFileContents contents{defaultProbeEntries(), QString()};
    // The problem names the file in the platform's separators, such as "C:\data\kprobes.dat: it
    // lists no probe; the default probes are listed instead."
    if (!reason.isEmpty())
        contents.problem = QDir::toNativeSeparators(probeFile) + QStringLiteral(": ") + reason
                           + QStringLiteral("; the default probes are listed instead.");
    return contents;
}

std::vector<ProbeEntry> readProbeEntries(const QString &probeFile)
{
    // Drops the problem text and keeps only the entries.
    return readProbeFile(probeFile).entries;
}

QString probeFilePath()
{
    // Tried in this order: the program's folder, share/korvalis beside the executable's parent
    // folder, then the system's generic data folders; the first existing one wins.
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
        // A kind 5 item shows only its kind name; the others lead with the value, such as "322.5
        // ohms/m" followed by a space and the name.
        if (entry.kind != 5) {
            // One '0' after the point for each decimal: 0 gives "0", 2 gives "0.00".
            const QString pattern = entry.decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(entry.decimals, u'0');
            item.text = format(unitResistance(entry.resistance, metres), pattern) + QStringLiteral(" ohms/") + unit
                + u' ' + item.text;
        }
        items.push_back(item);
    }
    return items;
}

bool enteredUnitResistance(const std::vector<ProbeListItem> &items, int selected, bool metres, double &entered)
{
    // Index -1, the combo box with nothing chosen, gives false and leaves entered unchanged.
    if (selected < 0 || size_t(selected) >= items.size())
        return false;
    entered = unitResistance(items[size_t(selected)].resistance, metres);
    return true;
}
