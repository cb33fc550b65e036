// A pair of moved points files of any bytes: lookups answer, and a location
// stored afterwards reads back with its new value.
#include "FuzzScratch.h"

#include "datafiles/MovedPointStore.h"
#include "common/KvError.h"

#include <QtEndian>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Header: where the location file ends, then the location to store.
    if (size < 8)
        return 0;
    const size_t split = std::min<size_t>(qFromLittleEndian<quint32>(data), size - 8);
    const qint32 stored = qFromLittleEndian<qint32>(data + 4);
    const QByteArrayView rest = inputBytes(data + 8, size - 8);
    const QString locations = writeScratch(QStringLiteral("fuzz.ml01"), rest.first(qsizetype(split)));
    const QString values = writeScratch(QStringLiteral("fuzz.mv01"), rest.sliced(qsizetype(split)));

    MovedPointStore store;
    store.setup(locations, values);
    for (qsizetype i = 0; i + 4 <= qsizetype(split); i += 4) {
        const qint32 location = qFromLittleEndian<qint32>(rest.data() + i);
        double value = 0.0;
        store.findMoved(location, value);
        qint32 next = 0;
        if (store.nextMoved(location, next, value))
            KV_FUZZ_CHECK(next >= location);
    }
    double value = 0.0;
    store.findMoved(1, value);

    try {
        store.storeMoved(stored, 2.5);
    } catch (const KvError &) {
        KV_FUZZ_CHECK(stored < 1);
        return 0;
    }
    KV_FUZZ_CHECK(store.findMoved(stored, value) && value == 2.5);
    MovedPointStore again;
    again.setup(locations, values);
    value = 0.0;
    KV_FUZZ_CHECK(again.findMoved(stored, value) && value == 2.5);
    return 0;
}
