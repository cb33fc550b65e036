// A removed points file of any bytes: lookups answer in any order; on a file
// that is sorted, as the store writes it, they answer exactly what it holds,
// and a stored location is found at once.
#include "FuzzScratch.h"

#include "datafiles/RemovedPointStore.h"
#include "common/KvError.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratch(QStringLiteral("fuzz.r01"), inputBytes(data, size));
    std::vector<qint32> values(size / 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = qFromLittleEndian<qint32>(data + 4 * i);
    const bool sorted = std::is_sorted(values.begin(), values.end());

    RemovedPointStore store;
    store.setup(path);
    // Ascending, as a plot asks, then back to the start, then each value's neighbours.
    std::vector<qint32> asks;
    for (qint32 v : values)
        for (qint64 d : {-1, 0, 1})
            if (v + d >= INT32_MIN && v + d <= INT32_MAX)
                asks.push_back(qint32(v + d));
    asks.push_back(1);
    asks.push_back(INT32_MAX);
    for (qint32 location : asks) {
        const bool removed = store.isRemoved(location);
        if (sorted)
            KV_FUZZ_CHECK(removed == (location >= 1 && std::binary_search(values.begin(), values.end(), location)));
        const qint32 next = store.nextRemoved(location);
        if (sorted && next != RemovedPointStore::kNoneAfter) {
            KV_FUZZ_CHECK(next >= location);
            KV_FUZZ_CHECK(std::binary_search(values.begin(), values.end(), next));
        }
    }

    // Stores rewrite the file whole (and sync it): not on every input.
    if (size < 4 || size % 8 != 4)
        return 0;
    const qint32 location = std::max<qint32>(1, qFromLittleEndian<qint32>(data) & 0xFFFFF);
    try {
        store.storeRemoved(location);
    } catch (const KvError &) {
        return 0;
    }
    if (sorted)
        KV_FUZZ_CHECK(store.isRemoved(location));
    return 0;
}
