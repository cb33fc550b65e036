#pragma once

#include "datafiles/MovedPointStore.h"

#include <QtGlobal>
#include <vector>

class UserInterface;

// What the repair reads and writes of one graph.
class SpikeRepairSamples
{
public:
    virtual ~SpikeRepairSamples() = default;

    virtual bool pointRemoved(qint32 sample) = 0;
    // The value of the sample on the graph: its moved value when it was moved.
    virtual double pointValue(qint32 sample) = 0;
    // Stores the points as moved and adds the ones not moved before to the
    // graph's "Moved" counter. A failure raises KvError after counting what
    // reached the files.
    virtual void storeMovedPts(const std::vector<MovedPt> &points) = 0;
};

enum SpikeRepairMode : qint32 {
    kCountSpikes = 1, // counts the samples that would move, writes nothing
    kMoveSpikes = 2,  // moves them and shows the progress in the status strip
};

// The window runs two samples past the picked stop, but not past sample N - 1.
qint32 spikeWindowLast(qint32 stopIndex, qint32 nrSamples);

// Every usable sample from first to last that lies below the highest
// usable value before it in the window is a downward spike; in kMoveSpikes
// mode each is moved up to that value. Returns how many samples moved (would
// move). Points are stored in batches, so a failure (which ends the repair
// quietly: no error escapes, the status strip stays open) leaves every
// stored point counted, and the count returned is then the number stored.
// The person may cancel (WorkCancelled escapes, the batches stored stay for
// the caller to put back).
qint32 repairSpikes(SpikeRepairSamples &samples, qint32 first, qint32 last, qint32 expected,
                     qint32 mode, UserInterface &ui);
