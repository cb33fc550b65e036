// A settings file of any bytes: the typed getters raise or answer, never more;
// a key written into it reads back, and the write leaves other keys alone.
#include "FuzzScratch.h"

#include "datafiles/IniProfile.h"
#include "datafiles/SettingsFile.h"
#include "common/KvError.h"

#include <cstdio>

namespace {

template <typename Read>
void tryRead(Read read)
{
    try {
        read();
    } catch (const KvError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeScratch(QStringLiteral("fuzz.kvp"), inputBytes(data, size));
    SettingsFile settings;
    settings.setup(path);
    tryRead([&] { settings.channelCount(); });
    tryRead([&] { settings.doubleIn(SettingsFile::kMainSection, QStringLiteral("SampleSpeedInHz")); });
    tryRead([&] { settings.intIn(SettingsFile::kMainSection, QStringLiteral("PreTriggerPts")); });
    tryRead([&] { settings.palmCodeSettingValue(13); });
    tryRead([&] { settings.dirFileChannelSection(1); });
    settings.mainIntOr(QStringLiteral("NrEventGraphs"), 0);
    settings.comment();
    settings.isKorvalis();
    for (int channel = 1; channel <= 5; ++channel) {
        settings.isVodChannel(channel);
        settings.channelDoubleOr(channel, QStringLiteral("Unit resistance"), 0.0);
        settings.channelIntOr(channel, QStringLiteral("SelectCode"), 0);
        settings.eventIntOr(channel, QStringLiteral("EventChannelNr"), 1);
    }

    // Writes replace the file (and sync it): not on every input, to keep the pace.
    if (size % 32 != 0)
        return 0;
    const std::optional<QString> collector = IniProfile::read(path, QStringLiteral("Settings"), QStringLiteral("DataCollector"));
    const std::optional<QString> channel = IniProfile::read(path, QStringLiteral("Channel1"), QStringLiteral("VS0"));
    if (!IniProfile::write(path, QStringLiteral("Settings"), QStringLiteral("FuzzCounter"), QStringLiteral("v123")))
        return 0;
    KV_FUZZ_CHECK(IniProfile::read(path, QStringLiteral("Settings"), QStringLiteral("FuzzCounter")) == QStringLiteral("v123"));
    KV_FUZZ_CHECK(IniProfile::read(path, QStringLiteral("Settings"), QStringLiteral("DataCollector")) == collector);
    KV_FUZZ_CHECK(IniProfile::read(path, QStringLiteral("Channel1"), QStringLiteral("VS0")) == channel);
    return 0;
}
