/*
 * Decodes the settings block of a raw file: up to 576 bytes become 288 words, each setting gathers
 * bit 14 from 31 of them, and the unit resistances are settings scaled by 1/100.
 */
#include "datafiles/RawSettingsBlock.h"

#include "common/KvError.h"
#include "common/SafeFileWriter.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr double kFeetPerMetre = 3.280839895;

bool strictlyBetween(double value, double low, double high)
{
    return value > low && value < high;
}
} // namespace

bool RawSettingsBlock::readFrom(const QString &rawFileName)
{
    // Cleared first, so any failure leaves every setting 0 and wasRead false.
    m_words.fill(0);
    m_read = false;
    QFile file;
    QString error;
    if (!openRegularFileForReading(file, rawFileName, error))
        return false;
    const QByteArray bytes = file.read(kBlockBytes);
    if (file.error() != QFileDevice::NoError)
        return false;
    // An odd final byte is dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        m_words[i / 2] = qFromLittleEndian<quint16>(bytes.constData() + i);
    m_read = true;
    return true;
}

qint32 RawSettingsBlock::setting(int n) const
{
    if (n < 1 || n > 9)
        throw KvError(KvErrorNr::SubscriptOutOfRange, QStringLiteral("Raw file setting %1 does not exist").arg(n),
                      QStringLiteral("Map File"));
    qint32 value = 0;
    // Example: setting 2 takes words 32 to 62; word 63 is not used, and bit 31 is never set, so no
    // setting is negative.
    const int first = 32 * (n - 1);
    for (int i = 0; i <= 30; ++i)
        if (m_words[first + i] & kSettingsBit)
            value |= qint32(1) << i;
    return value;
}

double RawSettingsBlock::korvalisIIUnitResistance(bool metres) const
{
    if (setting(1) == 15) {
        const double perMetre = setting(4) / 100.0;
        return metres ? perMetre : perMetre / kFeetPerMetre;
    }
    const double u = setting(2) / 100.0;
    // Only the two standard probes are known to be stored per metre.
    if (!metres && (strictlyBetween(u, 360.89, 360.91) || strictlyBetween(u, 10.73, 10.75)))
        return u / kFeetPerMetre;
    return u;
}

bool RawSettingsBlock::lunettaUnitResistancePerMetre(double &unitResPerMetre) const
{
    if (setting(1) == 0)
        return false;
    unitResPerMetre = setting(2) / 100.0;
    return true;
}
