#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

namespace DatasetGen {

// A stretch of a VOD trace: the VOD goes evenly from vodStart to vodEnd over
// its length (a booster's overdriven run-up settling), stays (a steady
// detonation), or is 0 (an inert gap between decks: the distance stands).
struct TracePart
{
    double durationMs = 0.0;
    double vodStart = 0.0; // length units per second
    double vodEnd = 0.0;
};

// One recorded channel. Distances are in the data set's length unit, times in
// seconds unless a name says otherwise.
struct ChannelSpec
{
    // A scope channel records a sensor voltage instead of a probe (osv: a
    // SelectCode other than 1; lnr: LunettaVOD=F). Other kinds have none.
    bool scope = false;

    // VOD probe.
    double vod = 6000.0;             // length units per second
    double unitResistance = 10.74;   // ohms per length unit
    double probeLength = 10.0;       // length units
    double leadResistance = 2.5;     // ohms of cable left when the probe is gone
    // The trace from the trigger on, part after part; after the last part its
    // end VOD goes on. Empty: vod from the trigger to the end.
    std::vector<TracePart> trace;
    // From this record time (ms) on the probe is cut: the circuit is open and
    // reads the top code. Negative: never.
    double cutOffMs = -1.0;

    // Scope input (osv). selectCode 0 means 1 for a VOD channel and 2 for a scope one.
    int selectCode = 0;
    double minVoltage = -5.0;
    double maxVoltage = 5.0;
    // A decaying sine from the trigger on, in the channel's converted unit.
    double scopeAmplitude = 2.0;
    double scopeFrequencyHz = 20000.0;
    double scopeDecayMs = 0.2;
};

// A saved sub-graph (event graph) of a channel. Times are display times.
struct EventSpec
{
    int channel = 1;
    double startDisplayTime = 0.0;
    double endDisplayTime = 0.1;
    double y1 = 0.0;
    double y2 = 1.0;
    bool useY = false;
    QString title;
    bool deleted = false;
};

struct DatasetSpec
{
    QString kind = QStringLiteral("kvp"); // kvp kv2 lnr osv pd2
    qint64 pointsPerChannel = 1024;
    double sampleRateHz = 1e6;    // the SampleSpeedInHz value
    qint64 preTriggerPts = 512;   // words of all channels together
    QString lengthUnit = QStringLiteral("m");
    std::vector<ChannelSpec> channels{1};
    QString dataCollector;        // empty: the recorder name the kind reads as raw data

    double noiseCodes = 0.5;      // standard deviation of the converter noise
    int spikes = 3;               // downward spikes per VOD channel, after the trigger
    quint32 seed = 1;

    // Where the recorder's ring buffer stopped (multi-channel files only).
    int astopChannel = 1;
    bool ofl = true;              // false: the rotation is CableCV words
    int cableCV = 0;
    qint64 numPtsDownloaded = -1; // -1: the word count of the file

    // The nine numbers in bit 14 of the first 288 words. lnr: false writes a
    // set of firmware before version 3. kv2 always carries one, since its
    // unit resistance lives there; other kinds never do.
    bool settingsBlock = true;
    bool kv2LegacyUnitRes = false; // kv2: setting 1 = 0 and the value in setting 2
    // kvp, lnr: the unit resistance as PalmCodes PS013/PS014/PS015 (channel 1's value for all).
    bool palmCodes = false;

    bool stopPressed = false;     // stopped by hand, never triggered

    std::vector<EventSpec> events;
    bool changeTime = false;
    int changeTimeFactor = 1000;
    QString changeTimeUnits = QStringLiteral("s");

    // dir-settings.txt beside the set: a display window for plots and exports.
    bool dirSettings = false;
    double dirTime1 = 0.0;
    double dirTime2 = 0.0;

    QString comment;              // kvp: empty gives the download window's default comment
    QString serialNumber;
    int stopAddress = 0;          // kvp: the Astop of the download
    QDateTime recordedAt{QDate(2026, 12, 1), QTime(10, 42)};

    // False for huge files: the samples are streamed to disk and not returned.
    bool keepSamples = true;
};

struct GeneratedDataset
{
    QString settingsFile;
    QString rawFile;
    QString dirSettingsFile;      // empty when none was written

    // Per channel, samples 1..N at indexes 0..N-1, as the reader's rotation
    // formula gives them back (the settings block bit not included).
    std::vector<std::vector<quint16>> codes;
    // What the channel's lookup table gives for each of those codes.
    std::vector<std::vector<double>> expectedValues;
    // The noise-free physical value (distance consumed, or the scope signal).
    std::vector<std::vector<double>> trueValues;
    // Per channel, the sample numbers (from 1) of the downward spikes.
    std::vector<std::vector<qint64>> spikeSamples;

    double startTimeMs = 0.0;     // time of the record start (sample n lies at start + n * step)
    double timeStepMs = 0.0;
    qint64 rotationOffsetWords = 0;
    std::array<quint32, 9> settingsBlock{}; // all 0 when none was written
    std::vector<double> unitResistance;     // per channel, as the analysis derives it (0 for scope)
};

} // namespace DatasetGen
