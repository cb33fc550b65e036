// A probe list of any bytes: the list is the file's entries or the default
// one, and every probe listed has a usable unit resistance.
#include "FuzzScratch.h"

#include "download/core/ProbeList.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratch(QStringLiteral("kprobes.dat"), inputBytes(data, size));
    const ProbeFileContents contents = readProbeFile(path);
    KV_FUZZ_CHECK(!contents.entries.empty() && contents.entries.size() <= size_t(kMaxProbeEntries));
    for (const bool metres : {true, false}) {
        const std::vector<ProbeListItem> items = fillProbeList(path, metres);
        KV_FUZZ_CHECK(items.size() == contents.entries.size());
        for (int i = 0; i < int(items.size()); ++i) {
            double ohms = 0.0;
            KV_FUZZ_CHECK(enteredUnitResistance(items, i, metres, ohms));
            KV_FUZZ_CHECK(std::isfinite(ohms) && ohms > 0.0);
        }
    }
    return 0;
}
