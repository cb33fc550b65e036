#pragma once

#include "datafiles/RawDataFile.h"
#include "datafiles/MovedPointStore.h"
#include "datafiles/RemovedPointStore.h"
#include "dataset/ConversionTable.h"

#include <algorithm>

// The record timing of a pass over a graph's samples.
struct SampleTiming
{
    qint32 pointsPerChannel = 0;
    double stepMs = 0.0;   // P: time between two samples of one channel
    double startMs = 0.0;  // t0: time of the record start
    double factor = 1.0;   // F: display time = record time / F
};

// One pass over the samples of one graph: the record timing, the graph's
// table and its point stores are looked up once when the pass starts, so
// that reading a sample is an offset, a load and a table index. Made by
// DataSet::sampleReader. Each reader keeps its own channel, so several may be
// read in turn. Samples are numbered from 1 and belong in
// 1 .. pointsPerChannel(); one past the end of the file reads as code 0.
class GraphSampleReader
{
public:
    GraphSampleReader(RawDataFile &map, int channel, const ConversionTable &table,
                      RemovedPointStore *removed, MovedPointStore *moved, const SampleTiming &timing)
        : m_samples(map.channel(channel)), m_table(&table), m_removed(removed), m_moved(moved), m_timing(timing),
          m_displayStep(timing.stepMs / timing.factor), m_displayStart(timing.startMs / timing.factor)
    {
        m_blockEnd = qint32(std::min<qint64>(m_samples.samplesInSettingsBlock() + 1, INT32_MAX));
        m_directFirst = qint32(std::min<qint64>(std::max<qint64>(m_blockEnd, m_samples.firstWhole()), INT32_MAX));
        m_directLast = qint32(std::min<qint64>(m_samples.lastWhole(), INT32_MAX));
    }

    qint32 pointsPerChannel() const { return m_timing.pointsPerChannel; }
    bool hasRemovedPts() const { return m_removed != nullptr; }
    bool hasMovedPts() const { return m_moved != nullptr; }

    // The raw code of sample s: the file's word with bit 14 cleared under the settings block.
    quint16 code(qint32 s) const
    {
        const quint16 word = m_samples.sample(s);
        return s < m_blockEnd ? quint16(word & ~ConversionTable::kSettingsBlockBit) : word;
    }
    // Samples directFirst() to directLast() need neither the settings block's
    // mask nor the end-of-file test: their codes are the words from
    // wordPointer(first) on, wordStep() bytes apart.
    qint32 directFirst() const { return m_directFirst; }
    qint32 directLast() const { return m_directLast; }
    const uchar *wordPointer(qint32 s) const { return m_samples.wordPointer(s); }
    qint64 wordStep() const { return m_samples.step(); }
    static quint16 codeAt(const uchar *word) { return qFromLittleEndian<quint16>(word); }

    double valueOfCode(quint16 code) const { return m_table->valueOfCode(code, false); }
    const ConversionTable &table() const { return *m_table; }
    double tableValue(qint32 s) const { return valueOfCode(code(s)); }

    // Whether sample s is removed (false at once on a graph without removed
    // points). Between two removed points of an ascending pass the store is
    // not asked at all.
    bool removed(qint32 s)
    {
        if (!m_removed)
            return false;
        if (s < m_removedFrom || s > m_nextRemoved) {
            m_nextRemoved = m_removed->nextRemoved(s);
            m_removedFrom = s;
        }
        return s == m_nextRemoved;
    }
    // The first removed sample from s on; none (INT32_MAX) on a graph without removed points.
    qint32 nextRemovedAt(qint32 s)
    {
        removed(s);
        return m_nextRemoved;
    }
    // The first moved sample from s on (INT32_MAX when none) and its moved value.
    qint32 nextMovedAt(qint32 s)
    {
        movedOr(s, 0.0);
        return m_nextMoved;
    }
    double nextMovedValue() const { return m_nextMovedValue; }

    // The moved value of sample s when it was moved, else v.
    double movedOr(qint32 s, double v)
    {
        if (!m_moved)
            return v;
        if (s < m_movedFrom || s > m_nextMoved) {
            if (!m_moved->nextMoved(s, m_nextMoved, m_nextMovedValue))
                m_nextMoved = kNoneAfter;
            m_movedFrom = s;
        }
        return s == m_nextMoved ? m_nextMovedValue : v;
    }
    // The value of sample s on the graph: its moved value, else its table value.
    double value(qint32 s) { return movedOr(s, tableValue(s)); }

    double recordTimeMs(qint32 s) const { return s * m_timing.stepMs + m_timing.startMs; }
    double displayTime(qint32 s) const { return s * m_displayStep + m_displayStart; }
    const SampleTiming &timing() const { return m_timing; }

private:
    static constexpr qint32 kNoneAfter = INT32_MAX;

    RawChannel m_samples;
    const ConversionTable *m_table;
    RemovedPointStore *m_removed;
    MovedPointStore *m_moved;
    SampleTiming m_timing;
    double m_displayStep;
    double m_displayStart;
    qint32 m_blockEnd = 1;
    qint32 m_directFirst = 1;
    qint32 m_directLast = 0;
    // No removed (moved) sample lies in [m_removedFrom, m_nextRemoved) ([m_movedFrom, m_nextMoved)).
    qint32 m_removedFrom = kNoneAfter;
    qint32 m_nextRemoved = kNoneAfter;
    qint32 m_movedFrom = kNoneAfter;
    qint32 m_nextMoved = kNoneAfter;
    double m_nextMovedValue = 0.0;
};
