#pragma once

#include <QtGlobal>

#include <vector>

// Evenly spaced samples of one graph between two times, as the analyses read
// them: sample i lies at record time firstTimeMs + i * stepMs.
struct SampledTrace
{
    double firstTimeMs = 0.0;
    double stepMs = 0.0;
    std::vector<double> values;
    // 1 for a sample left out (a removed point); empty when none is.
    std::vector<quint8> leftOut;

    qint32 size() const { return qint32(values.size()); }
    bool isLeftOut(qint32 i) const { return !leftOut.empty() && leftOut[size_t(i)] != 0; }
    double timeMs(qint32 i) const { return firstTimeMs + i * stepMs; }
};
