/*
 * Scans a window of samples against a running maximum and counts, or in move mode raises, every
 * sample that lies below it. Moved points collect in a batch that is written out every kBatchSize
 * points and once more at the end. A flag records whether a failure happened inside a store, so
 * the error path knows whether the pending batch can still be written.
 */
#include "analysis/SpikeRepair.h"

#include "common/UserInterface.h"
#include "common/WorkProgress.h"

#include <algorithm>

namespace {

// Large enough that the page writes and the counter write happen a handful of
// times per repair, small enough that a failure loses little.
constexpr size_t kBatchSize = 4096;
constexpr qint32 kProgressEvery = 25;
constexpr qint64 kStepEvery = 4096;

} // namespace

// Adds in 64 bits so a stop near the qint32 maximum cannot overflow. For example, stop 98 with 100
// samples gives min(100, 99) = 99.
qint32 spikeWindowLast(qint32 stopIndex, qint32 nrSamples)
{
    return qint32(std::min<qint64>(qint64(stopIndex) + 2, qint64(nrSamples) - 1));
}

qint32 repairSpikes(SpikeRepairSamples &samples, qint32 first, qint32 last, qint32 expected,
                     qint32 mode, UserInterface &ui)
{
    const bool moving = mode == kMoveSpikes;
    qint32 moved = 0;
    qint32 stored = 0;
    std::vector<MovedPt> batch;
    bool storeFailed = false;
    const auto flush = [&] {
        if (batch.empty())
            return;
        // The flag stays true only if storeMovedPts throws, so the error path does not store that
        // batch a second time.
        storeFailed = true;
        samples.storeMovedPts(batch);
        storeFailed = false;
        stored += qint32(batch.size());
        batch.clear();
    };

    WorkProgress work(ui, moving ? QStringLiteral("Moving spikes") : QStringLiteral("Counting spikes"));
    if (moving) {
        ui.showBottomMsg(QString());
        ui.setNrPts2move(expected);
    }
    const qint64 total = qint64(last) - first + 1;
    try {
        ui.setNrPtsMoved(0);
        bool haveReference = false;
        double reference = 0.0;
        for (qint64 s = first; s <= last; ++s) {
            const qint32 sample = qint32(s);
            // Also steps on the first sample, because 0 % 4096 is 0.
            if ((s - first) % kStepEvery == 0)
                work.stepOrCancel(s - first, total);
            if (samples.pointRemoved(sample))
                continue;
            const double value = samples.pointValue(sample);
            // A value equal to the reference neither raises it nor counts as a spike.
            if (!haveReference || value > reference) {
                reference = value;
                haveReference = true;
            } else if (value < reference) {
                ++moved;
                if (moving) {
                    batch.push_back({sample, reference});
                    if (batch.size() == kBatchSize)
                        flush();
                    // In count mode, progress comes only from the sample-step check above.
                    if (moved % kProgressEvery == 0) {
                        ui.setNrPtsMoved(moved);
                        work.stepOrCancel(s - first, total);
                    }
                }
            }
        }
        flush();
    } catch (const WorkCancelled &) {
        // The caller puts back the batches already stored.
        if (moving)
            ui.closeBottomMsg();
        throw;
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
            // After a failure, the count becomes what actually reached storage, not what was
            // found. In count mode, the number found so far is returned.
            moved = stored;
        }
        ui.setNrPtsMoved(moved);
        ui.letEventsRun();
        return moved;
    }
    if (moving)
        ui.setNrPtsMoved(moved);
    ui.letEventsRun();
    if (moving)
        ui.closeBottomMsg();
    return moved;
}
