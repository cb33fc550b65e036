/*
 * Builds, reads and writes the time-ordered 1024-sample traces the simulator serves. generateTrace
 * models the probe as a resistance that shrinks linearly from the trigger on, inside a divider
 * with 220 ohms, and turns each resistance into a 10-bit code. loadTrace and saveTrace move traces
 * to and from raw files of little-endian 16-bit codes, and loadTrace rejects a wrong size or a
 * code above 10 bits.
 */
#include "RecorderTrace.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullScale = 1023.0001;
constexpr double kDividerOhms = 220.0;

} // namespace

RecorderTrace generateTrace(double vod, double unitResistance, int vs0)
{
    // Inverts code = ohms * kFullScale / (220 + ohms) to get the probe's ohms before the trigger;
    // for example, vs0 600 gives 600 * 220 / 423.0001, about 312.1 ohms.
    const double startOhms = vs0 * kDividerOhms / (kFullScale - vs0);
    RecorderTrace trace{};
    for (int i = 0; i < kTraceSamples; ++i) {
        // Sample 512 is time zero and each sample is one microsecond.
        const double seconds = (i - kPreTriggerSamples) * 1e-6;
        const double consumed = seconds > 0 ? vod * seconds : 0.0;
        const double ohms = std::max(0.0, startOhms - consumed * unitResistance);
        const double code = std::round(ohms * kFullScale / (kDividerOhms + ohms));
        trace[i] = quint16(std::clamp(code, 0.0, 1023.0));
    }
    return trace;
}

bool loadTrace(const QString &path, RecorderTrace &trace, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // Asking for one byte more than needed lets an oversized file fail the size check too.
    const QByteArray bytes = file.read(2 * kTraceSamples + 1);
    if (bytes.size() != 2 * kTraceSamples) {
        error = QStringLiteral("a raw file of one recorder test holds exactly 2048 bytes");
        return false;
    }
    for (int i = 0; i < kTraceSamples; ++i) {
        const quint16 code = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
        if (code > 1023) {
            error = QStringLiteral("sample %1 is %2, more than 10 bits").arg(i + 1).arg(code);
            return false;
        }
        trace[i] = code;
    }
    return true;
}

bool saveTrace(const QString &path, const RecorderTrace &trace)
{
    QByteArray bytes(2 * kTraceSamples, Qt::Uninitialized);
    for (int i = 0; i < kTraceSamples; ++i)
        qToLittleEndian<quint16>(trace[i], bytes.data() + 2 * i);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}
