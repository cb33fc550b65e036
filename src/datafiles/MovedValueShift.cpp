/*
 * Builds in memory a moved-point value file with the change added to each value whose slot holds a
 * location; nothing is written here.
 */
#include "datafiles/MovedValueShift.h"

#include "datafiles/MovedPointStore.h"
#include "datafiles/PointFileAccess.h"

#include <QtEndian>
#include <algorithm>

QByteArray shiftedMovedValues(const QString &locationFile, const QString &valueFile, double change)
{
    const qint64 locationBytes = std::max<qint64>(pointFileLength(locationFile), 0);
    // The store reads whole pages of locations only.
    const qint64 nrSlots = locationBytes / MovedPointStore::kLocationPageBytes * MovedPointStore::kSlotsPerPage;
    const QByteArray locations = readPointFileBytes(locationFile, 0, nrSlots * 4, MovedPointStore::kSource);
    QByteArray values = readPointFileBytes(valueFile, 0, nrSlots * 8, MovedPointStore::kSource);
    // Stops early should fewer bytes arrive than the whole pages promised.
    for (qint64 s = 0; s < nrSlots && s * 4 + 4 <= locations.size(); ++s) {
        if (qFromLittleEndian<qint32>(locations.constData() + s * 4) == 0)
            continue;
        if (values.size() < (s + 1) * 8)
            values.resize((s + 1) * 8, '\0');
        char *value = values.data() + s * 8;
        qToLittleEndian(qFromLittleEndian<double>(value) + change, value);
    }
    return values;
}
