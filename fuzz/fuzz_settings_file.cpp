// A settings file of any bytes: the typed getters raise or answer, never more;
// a key written into it reads back, and the write leaves other keys alone.
#include "FuzzScratch.h"

#include "datafiles/IniProfile.h"
#include "datafiles/SettingsFile.h"
#include "common/FileReadScope.h"
#include "common/KvError.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

template <typename Read>
void tryRead(Read read)
{
    try {
        read();
    } catch (const KvError &) {
    }
}

// Names to look up: some the program reads, and the first ones the text
// itself holds, with the section above each, in any case.
std::vector<std::pair<QString, QString>> namesToRead(QByteArrayView bytes)
{
    std::vector<std::pair<QString, QString>> names = {
        {QStringLiteral("Settings"), QStringLiteral("DataCollector")},
        {QStringLiteral("settings"), QStringLiteral("nrchannels")},
        {QStringLiteral("Channel1"), QStringLiteral("VS0")},
        {QString(), QString()},
    };
    QString section;
    for (const QByteArray &line : bytes.first(std::min<qsizetype>(bytes.size(), 4096)).toByteArray().split('\n')) {
        const QString text = QString::fromLatin1(line);
        if (text.trimmed().startsWith(u'['))
            section = text.trimmed().mid(1).section(u']', 0, 0).trimmed();
        else if (const qsizetype equals = text.indexOf(u'='); equals >= 0 && names.size() < 12)
            names.emplace_back(names.size() % 2 ? section.toUpper() : section, text.left(equals).trimmed());
    }
    return names;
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

    // An operation's read scope answers as reading the file anew does.
    const auto names = namesToRead(inputBytes(data, size));
    std::vector<std::optional<QString>> fresh;
    for (const auto &[section, key] : names)
        fresh.push_back(IniProfile::read(path, section, key));
    {
        const FileReadScope scope(path);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < names.size(); ++i)
                KV_FUZZ_CHECK(IniProfile::read(path, names[i].first, names[i].second) == fresh[i]);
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
