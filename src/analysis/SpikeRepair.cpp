#include "analysis/SpikeRepair.h"

#include "common/UserInterface.h"

#include <algorithm>

namespace {

// Large enough that the page writes and the counter write happen a handful of
// times per repair, small enough that a failure loses little.
constexpr size_t kBatchSize = 4096;
constexpr qint32 kProgressEvery = 25;

} // namespace

qint32 lSpikeWindowLast(qint32 vlStopIndex, qint32 vlNrSamples)
{
    return qint32(std::min<qint64>(qint64(vlStopIndex) + 2, qint64(vlNrSamples) - 1));
}

qint32 lRemoveSpikes(SpikeRepairSamples &samples, qint32 vlFirst, qint32 vlLast, qint32 vlExpected,
                     qint32 vlMode, UserInterface &ui)
{
    const bool moving = vlMode == kMoveSpikes;
    qint32 moved = 0;
    qint32 stored = 0;
    std::vector<MovedPt> batch;
    bool storeFailed = false;
    const auto flush = [&] {
        if (batch.empty())
            return;
        storeFailed = true;
        samples.StoreMovedPts(batch);
        storeFailed = false;
        stored += qint32(batch.size());
        batch.clear();
    };

    if (moving) {
        ui.ShowBottomMsg(QString());
        ui.SetNrPts2move(vlExpected);
    }
    try {
        ui.SetNrPtsMoved(0);
        bool haveReference = false;
        double reference = 0.0;
        for (qint64 s = vlFirst; s <= vlLast; ++s) {
            const qint32 sample = qint32(s);
            if (samples.bPointRemoved(sample))
                continue;
            const double value = samples.dPointValue(sample);
            if (!haveReference || value > reference) {
                reference = value;
                haveReference = true;
            } else if (value < reference) {
                ++moved;
                if (moving) {
                    batch.push_back({sample, reference});
                    if (batch.size() == kBatchSize)
                        flush();
                    if (moved % kProgressEvery == 0) {
                        ui.SetNrPtsMoved(moved);
                        ui.LetEventsRun();
                    }
                }
            }
        }
        flush();
    } catch (...) {
        if (moving) {
            // A failed read leaves the points found so far to be stored.
            if (!storeFailed) {
                try {
                    flush();
                } catch (...) {
                    // Then the count stays at what the earlier batches stored.
                }
            }
            moved = stored;
        }
        ui.SetNrPtsMoved(moved);
        ui.LetEventsRun();
        return moved;
    }
    if (moving)
        ui.SetNrPtsMoved(moved);
    ui.LetEventsRun();
    if (moving)
        ui.CloseBottomMsg();
    return moved;
}
