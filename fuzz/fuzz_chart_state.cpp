// A stored chart of any bytes: the parser refuses or reads it, and what it
// reads is written back to a file that reads the same.
#include "FuzzScratch.h"

#include "platform/chart/ChartState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChartState state;
    if (!chartStateFromJson(inputBytes(data, size).toByteArray(), state))
        return 0;
    const QByteArray written = chartStateToJson(state);
    ChartState again;
    KV_FUZZ_CHECK(bool(chartStateFromJson(written, again)));
    KV_FUZZ_CHECK(chartStateToJson(again) == written);
    return 0;
}
