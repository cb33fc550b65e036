#include "dataset/CurveAnalysis.h"

#include "dataset/DataSet.h"
#include "analysis/LineFit.h"
#include "analysis/SpikeRepair.h"
#include "common/DurabilityScope.h"
#include "common/KvError.h"
#include "common/WorkProgress.h"

#include <algorithm>

namespace {

// The graph as the spike repair sees it: one pass of the sample reader, and
// the data set's batch store for the points it moves.
class GraphSpikeSamples : public SpikeRepairSamples
{
public:
    GraphSpikeSamples(DataSet &dataSet, qint32 graph)
        : m_dataSet(dataSet), m_graph(graph), m_reader(dataSet.sampleReader(graph))
    {
    }

    bool pointRemoved(qint32 s) override { return m_reader.removed(s); }
    double pointValue(qint32 s) override { return m_reader.value(s); }
    void storeMovedPts(const std::vector<MovedPt> &points) override
    {
        m_dataSet.storeMovedPtsAtIndices(m_graph, points);
    }

private:
    DataSet &m_dataSet;
    qint32 m_graph;
    GraphSampleReader m_reader;
};

void requireSamples(const DataSet &dataSet)
{
    if (!dataSet.hasRawData() || dataSet.pointsPerChannel() < 2)
        throw KvError(DataSet::kErrNoSamples, QStringLiteral("This data set has no raw data to work on."),
                      DataSet::kSource);
}

// How far ahead of a pass over one channel its words are asked for.
constexpr qint64 kPrefetchSamples = 96;

// A hint that the memory at where is read soon; it never faults.
inline void prefetch(const uchar *where)
{
#if defined(__GNUC__)
    __builtin_prefetch(where);
#else
    Q_UNUSED(where);
#endif
}

} // namespace

CurveAnalysis::CurveAnalysis(DataSet &dataSet) : m_dataSet(dataSet) {}

LineFitResult CurveAnalysis::slopeInterceptAverage(double t1, double t2, qint32 graph)
{
    requireSamples(m_dataSet);
    const auto [first, last] = std::minmax({m_dataSet.timeToSampleIndex(t1), m_dataSet.timeToSampleIndex(t2)});
    if (first == last)
        return LineFitResult{};
    GraphSampleReader reader = m_dataSet.sampleReader(graph);
    LineFit fit;
    const auto readSample = [&reader](qint32 s, double &x, double &y) {
        if (reader.removed(s))
            return false;
        x = reader.recordTimeMs(s);
        y = reader.value(s);
        return true;
    };
    if (reader.hasRemovedPts() || reader.hasMovedPts()) {
        fit.addSamples(first, last, readSample);
        return fit.result();
    }
    // A graph without edits reads the samples that lie in a row straight from
    // their words: the same values in the same order, without a test a sample.
    const qint32 directFrom = std::clamp(reader.directFirst(), first, last + 1);
    const qint32 directTo = std::clamp(reader.directLast(), directFrom - 1, last);
    fit.addSamples(first, directFrom - 1, readSample);
    if (directFrom <= directTo) {
        const uchar *words = reader.wordPointer(directFrom);
        const qint64 step = reader.wordStep();
        // In locals, so that the loop keeps them in registers: the block
        // merges it calls now and then might change what they point to.
        const double stepMs = reader.timing().stepMs;
        const double startMs = reader.timing().startMs;
        const double *values = reader.table().entries().data();
        const size_t highest = reader.table().entries().size() - 1;
        fit.addSamples(directFrom, directTo, [=](qint32 s, double &x, double &y) {
            const uchar *word = words + qint64(s - directFrom) * step;
            // The loop is long enough that the processor alone would wait on
            // the file's memory: ask for the words a few lines ahead.
            prefetch(word + kPrefetchSamples * step);
            x = s * stepMs + startMs; // as recordTimeMs and valueOfCode
            y = values[std::min<size_t>(GraphSampleReader::codeAt(word), highest)];
            return true;
        });
    }
    fit.addSamples(directTo + 1, last, readSample);
    return fit.result();
}

void CurveAnalysis::removeSpikes(qint32 graph, double start, double stop, qint32 &count, qint32 mode)
{
    requireSamples(m_dataSet);
    if (mode == kMoveSpikes)
        m_dataSet.movedStore(graph); // refuses a channel graph before anything is shown or moved
    if (mode == kMoveSpikes && m_dataSet.editHistory().isIdle()) {
        // One repair is one step, however many batches it writes; a
        // cancelled one is put back whole.
        try {
            m_dataSet.recordEdit(graph, [&] { removeSpikes(graph, start, stop, count, mode); });
        } catch (const WorkCancelled &) {
            m_dataSet.rereadGraphEdits(graph);
            throw;
        }
        return;
    }
    const qint32 first = m_dataSet.timeToSampleIndex(start);
    const qint32 last = spikeWindowLast(m_dataSet.timeToSampleIndex(stop), m_dataSet.pointsPerChannel());
    GraphSpikeSamples samples(m_dataSet, graph);
    // Stored batch by batch, synced to disk once.
    const DurabilityScope durable;
    count = repairSpikes(samples, first, last, count, mode, m_dataSet.userInterface());
}
