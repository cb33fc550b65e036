#pragma once

#include "Calibration.h"
#include "DatasetParameters.h"
#include "RecordTiming.h"

#include <vector>

namespace DatasetGen {

// The physics of a test and the recorder's imperfections. Every sample is a
// pure function of (channel, sample number), so a huge file can be written
// in any order without holding it in memory.
class SignalModel
{
public:
    SignalModel(const DatasetSpec &spec, const DatasetCalibration &calibration, const RecordTiming &timing);

    // Channel from 0, sample n from 1.
    // Distance consumed (clamped to the probe) or the scope signal, without noise or spikes.
    double trueValue(int channel, qint64 n) const;
    quint16 code(int channel, qint64 n) const;
    std::vector<qint64> spikeSamples(int channel) const;

private:
    struct Spike
    {
        qint64 sample;
        double factor; // the distance the spike reads, as a fraction of the true one
    };

    double scopeBaseline(int channel) const;
    bool isCut(int channel, qint64 n) const;
    double noise(int channel, qint64 n) const;
    void placeSpikes(int channel);

    const DatasetSpec &m_spec;
    const DatasetCalibration &m_calibration;
    RecordTiming m_timing;
    std::vector<std::vector<Spike>> m_spikes; // per channel, by sample
};

} // namespace DatasetGen
