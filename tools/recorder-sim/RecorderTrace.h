#pragma once

#include <QString>
#include <array>

// A recorder test in time order: 1024 ten-bit codes, 512 of them before the trigger.
using RecorderTrace = std::array<quint16, 1024>;

constexpr int kTraceSamples = 1024;
constexpr int kPreTriggerSamples = 512;

// The probe in a divider with 220 ohms, consumed at the VOD from the trigger on
// (1 MHz sampling). vs0 is the code before the trigger; unit resistance and VOD
// in the same length unit.
RecorderTrace generateTrace(double vod, double unitResistance, int vs0);

// A raw file of 2048 bytes, 16-bit little-endian codes 0 to 1023; false with a reason otherwise.
bool loadTrace(const QString &path, RecorderTrace &trace, QString &error);
bool saveTrace(const QString &path, const RecorderTrace &trace);
