/*
 * Opens a data set from its settings file and closes it again. open checks the file and reads the
 * channel and event counts. It then loads the raw samples, builds each channel's conversion table,
 * and creates and sets up a graph per channel, followed by the event graphs. A stage counter
 * advances through these steps and names the failing stage in the error message. Any failure or
 * cancel falls through to closeAll, which closes the graphs and resets the raw file, tables and
 * settings. makeChannelTables and useChannelTables rebuild the tables later and replot only the
 * graphs whose channel table changed.
 */
#include "dataset/DataSet.h"
#include "dataset/GraphResults.h"
#include "dataset/ProbeUnitResistance.h"

#include "datafiles/IniProfile.h"
#include "datafiles/IniValues.h"
#include "export/core/ProcessRawPacker.h"
#include "export/core/RawExpansion.h"
#include "common/WorkProgress.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/PathUtils.h"
#include "common/DurabilityScope.h"
#include "common/FileReadScope.h"
#include "common/SafeFileWriter.h"
#include "common/UserInterface.h"

#include <QFileInfo>
#include <cmath>
#include <new>

namespace {

// Error number raised when the raw data file is absent.
constexpr int kFileNotFound = 53;

// Section of the settings file that holds the set-wide keys.
const QString kMain = QStringLiteral("settings");

// Event graph numbers name their point files; past 299 there are no names.
constexpr qint32 kMaxEventGraphs = 299;
// Beyond these a time step or a record's span is no longer a usable number.
constexpr double kMinSampleRateHz = 1e-3;
// loadRawData checks the rate against this range, because the rate divides the pre-trigger count
// to give the start time.
constexpr double kMaxSampleRateHz = 1e12;

const QString kReadOnlyNotice =
    QStringLiteral("The settings file is read-only.  You will not be able to save changes to graphs.[nl]"
                   "If the files were copied from a CD, select them, then choose menu-file-properties and "
                   "untick read-only.[nl]If the files are on a CD, you can only view them.");

} // namespace

// m_map starts as an empty RawDataFile, not null.
DataSet::DataSet(DataSetHost &host) : m_host(host), m_map(std::make_unique<RawDataFile>()) {}

DataSet::~DataSet()
{
    // closeAll sets m_closed, so a set already closed, or one whose open failed, is not closed
    // twice.
    if (!m_closed)
        closeAll();
}

UserInterface &DataSet::userInterface() const
{
    return m_host.userInterface();
}

void DataSet::ShowProgress(qint32 graph) const
{
    // Reports progress for this graph number out of m_graphTotal, which open sets to events plus
    // channels.
    userInterface().setGraphProgress(graph, m_graphTotal, 0);
}

bool DataSet::open(const QString &settingsFile, qint32 dataSetNr, bool silent, SetAccess access)
{
    // What opening writes into the set's files reaches the disk once, at the end.
    const DurabilityScope durable;
    // Its many lookups read the settings file once.
    const FileReadScope settingsRead(settingsFile);
    UserInterface &ui = userInterface();
    m_silent = silent;
    m_access = access;
    m_openFailure.clear();
    m_openFailureCause.clear();
    m_closed = false;
    // counter names the stage reached, and a failure reports it as "Error N : Graphs not shown.".
    // Its values must stay in step with the stages below.
    int counter = 1;
    bool cancelled = false;
    try {
        WorkProgress work(ui, QStringLiteral("Opening ") + QFileInfo(settingsFile).completeBaseName());
        // The new set's first graph becomes current before any graph is made.
        m_host.setCurrentGraph(dataSetNr, 1);
        ui.showToolbar(true);
        work.stepOrCancel(0, 1);
        m_dataSetNr = dataSetNr;

        m_settings.setup(settingsFile);
        // A set opened only to be read records nothing.
        m_history.setSettingsFile(access == SetAccess::Edit ? settingsFile : QString());
        // A settings file that is not a usable regular file, or is larger than IniProfile allows,
        // stops the open at stage 1.
        if (const FileStatus status = regularFileStatus(settingsFile); !status.isUsable())
            throw KvError(KvErrorNr::FileAccess, status.refusal, kSource);
        if (const qint64 bytes = QFileInfo(settingsFile).size(); bytes > IniProfile::kMaxFileBytes)
            throw KvError(KvErrorNr::FileAccess,
                          QStringLiteral("The settings file is too large to be one: %1 bytes.").arg(bytes), kSource);
        m_lookup.setup(m_settings, m_rawSettings);

        counter = 2;
        // For example, NrEventGraphs=300 is refused here, while 0 opens channel graphs only.
        const qint32 events = m_settings.mainIntOr(QStringLiteral("NrEventGraphs"), 0);
        if (events < 0 || events > kMaxEventGraphs)
            throw KvError(KvErrorNr::SubscriptOutOfRange,
                          QStringLiteral("NrEventGraphs must lie between 0 and %1, not %2.").arg(kMaxEventGraphs).arg(events),
                          kSource);
        const qint16 channels = m_settings.channelCount();
        // Channel numbers 1 to 5 index m_channelTables and the channel graphs.
        if (channels < 1 || channels > 5)
            throw KvError(kErrNoSamples, QStringLiteral("NrChannels must lie between 1 and 5, not %1.").arg(channels),
                          kSource);
        m_nrChannels = channels;
        applyTimeChange();
        // Progress counts one step per channel graph and one per event graph.
        m_graphTotal = events + m_nrChannels;
        ShowProgress(1);

        counter = 3;
        loadRawData();

        counter = 4;
        // Skipped channels keep a default table, so the vector index still equals channel number
        // minus 1.
        m_channelTables.assign(size_t(m_nrChannels), ConversionTable());
        for (qint32 c = 1; c <= m_nrChannels; ++c) {
            ShowProgress(c);
            if (!m_settings.skipsChannel(c))
                m_channelTables[size_t(c - 1)] = m_lookup.makeTable(c);
        }

        counter = 5;
        // m_openingPlots is engaged only while the channel graphs set up, so takeOpeningPlot can
        // hand each one its prebuilt plot. After the reset, takeOpeningPlot returns nothing.
        m_openingPlots.emplace();
        for (qint32 c = 1; c <= m_nrChannels; ++c) {
            if (m_settings.skipsChannel(c))
                continue;
            // Read only for its errors: a VOD channel without its probe settings does not open.
            if (isVodChannel(c))
                ProbeUnitResistance(*this).channelUnitResistance(c);
            qint32 graph = 0;
            // addChannelGraph gives back the new graph's number through graph.
            addChannelGraph(graph, c);
            // The same settings give the same table as the channel's.
            graphEntry(graph).table = m_channelTables[size_t(c - 1)];
            graphObject(graph).setup(*this, settingsFile);
            work.stepOrCancel(c, m_graphTotal);
        }
        m_openingPlots.reset();

        counter = 6;
        loadEventGraphs(events);
        work.stepOrCancel(m_graphTotal, m_graphTotal);

        counter = 7;
        resetChannelAnnotationCounts();
        ui.closeBottomMsg();
        ui.letEventsRun();
        ui.arrangeMinimizedWindows();
        if (!silent)
            showMessage(ui, QStringLiteral("All graphs drawn."));
        // This notice is shown even when silent, since edits to this set cannot be saved.
        if (!isSettingsFileWritable())
            showMessage(ui, kReadOnlyNotice);
        m_host.focusCurGraph();
        return true;
    } catch (const KvError &e) {
        // Each handler keeps its cause text in m_openFailureCause, while the general message with
        // the stage number is built below.
        m_openFailureCause = e.description();
    } catch (const std::bad_alloc &) {
        m_openFailureCause = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        m_openFailureCause = QString::fromLocal8Bit(e.what());
    } catch (const WorkCancelled &) {
        // The person stopped it: the set closes without a word.
        cancelled = true;
    }

    // A cancel leaves m_openFailure empty and shows nothing.
    if (!cancelled) {
        m_openFailure = QStringLiteral("Error %1 : Graphs not shown.").arg(counter);
        if (!silent)
            showMessage(ui, m_openFailure);
    }
    ui.closeBottomMsg();
    // closeAll undoes whatever stage was reached, including graphs already shown.
    closeAll();
    ui.showToolbar(false);
    if (!silent)
        ui.showIntroBox();
    return false;
}

void DataSet::applyTimeChange()
{
    if (!m_settings.isTrue(kMain, QStringLiteral("Change Time")))
        return;
    // A missing factor counts as 1.
    const qint32 factor = m_settings.mainIntOr(QStringLiteral("Change Time Factor"), 1);
    // 0 stands for no change; below it time would run backwards.
    if (factor < 0)
        throw KvError(kErrTimeStep, QStringLiteral("Change Time Factor must not be negative, not %1.").arg(factor),
                      kSource);
    try {
        const QString units = m_settings.mainString(QStringLiteral("Change Time Units"));
        // A missing or unreadable unit string leaves the time unit as it was; only KvError is
        // swallowed.
        setNewTimeMultiplier(factor, units);
    } catch (const KvError &) {
        // The record keeps its own time unit.
    }
}

void DataSet::loadRawData()
{
    UserInterface &ui = userInterface();
    // Everything about the previous raw file is reset first. A load that returns early or fails
    // therefore leaves m_rawLoaded false, no points and an empty map.
    m_map = std::make_unique<RawDataFile>();
    // Bumping the set-wide stamp changes every graph's plotStamp.
    ++m_plotStamp;
    m_expandedRaw.reset();
    m_rawLoaded = false;
    m_pointsPerChannel = 0;
    m_startTimeMs = 0.0;
    m_rawFileName.clear();

    const QString settingsFile = m_settings.filePath();
    QString rawFile = changeExtension(settingsFile, QStringLiteral("raw"));
    // A compressed set is expanded into the file ExpandedRawFile provides, and that file is read
    // instead of the .raw beside the settings file.
    if (rawFileIsCompressed(settingsFile)) {
        ProcessRawPacker packer(ui);
        m_expandedRaw = std::make_unique<ExpandedRawFile>();
        rawFile = m_expandedRaw->path();
        QString error;
        if (!m_expandedRaw->expand(packer, m_settings.cmpFileName(), error)) {
            // An expansion failure shows a message and returns without throwing, so open goes on
            // with no raw data loaded.
            m_expandedRaw.reset();
            showMessage(ui, QStringLiteral("Error - can't open raw data file.  [") + rawFile
                                + QStringLiteral("]  Err:") + error);
            return;
        }
    }
    const QFileInfo info(rawFile);
    if (!info.isFile())
        throw KvError(kFileNotFound, QStringLiteral("Raw data file not found: ") + rawFile, kSource);
    // Samples are 2-byte words; a 10001-byte file gives 5000 words, and the odd byte is dropped.
    const qint64 words = info.size() / 2;

    // Only these three recorder formats are read further. Any other returns with m_rawLoaded
    // false, and open continues without samples.
    if (!m_settings.isOstravel() && !m_settings.isLunetta() && !m_settings.isKorvalis())
        return;

    const qint64 channels = m_nrChannels;
    // With 3 channels and 2 words, 2/3 is 0, which is not even one sample per channel.
    if (words / channels < 1) {
        const QString text = QStringLiteral("The raw data file holds no samples.  [") + rawFile + u']';
        if (!m_silent)
            showMessage(ui, text);
        throw KvError(kErrNoSamples, text, kSource);
    }

    double rate = 0.0;
    qint64 preTriggerPts = 0;
    try {
        rate = m_settings.doubleIn(kMain, QStringLiteral("SampleSpeedInHz"));
        preTriggerPts = m_settings.intIn(kMain, QStringLiteral("PreTriggerPts"));
    } catch (const KvError &) {
        // A missing rate or pre-trigger count shows this message and returns without raw data
        // rather than failing the open.
        showMessage(ui, QStringLiteral("Can't read data - not enough virtual memory."));
        return;
    }
    // Values that no recorder writes would give times that are no numbers, or
    // a record that starts after its end: refused rather than drawn.
    if (!(rate >= kMinSampleRateHz && rate <= kMaxSampleRateHz))
        throw KvError(kErrTimeStep,
                      QStringLiteral("SampleSpeedInHz must lie between %1 and %2, not %3.")
                          .arg(kMinSampleRateHz)
                          .arg(kMaxSampleRateHz, 0, 'f', 0)
                          .arg(rate),
                      kSource);
    // The pre-trigger count is compared in words across all channels, the same unit as words.
    if (preTriggerPts < 0 || preTriggerPts > words)
        throw KvError(kErrNoSamples,
                      QStringLiteral("PreTriggerPts must lie between 0 and %1 (the samples in the raw data file), not %2.")
                          .arg(words)
                          .arg(preTriggerPts),
                      kSource);
    const qint64 points = words / channels;
    // m_pointsPerChannel is a qint32, so the per-channel count must fit in one.
    if (points >= INT32_MAX)
        throw KvError(kErrNoSamples, QStringLiteral("The raw data file holds too many samples per channel."), kSource);

    try {
        const bool stopPressed = m_settings.isTrue(kMain, QStringLiteral("Stop Pressed"));
        const bool triggered = m_settings.isTrue(kMain, QStringLiteral("Triggered"));
        // A recording stopped by hand before any trigger is all pre-trigger data.
        const qint64 preTrigger = stopPressed && !triggered ? words - channels : preTriggerPts;
        // At 1000 Hz with 999 pre-trigger points per channel, the record starts at -999 ms.
        const double startMs = -double(preTrigger / channels) * 1000.0 / rate;

        bool opened = false;
        // The fields below are set only after open returns, so a throw leaves the zeros set
        // earlier.
        m_map->open(&m_settings, rawFile, int(channels), opened, m_rawSettings, true);
        m_pointsPerChannel = qint32(points);
        m_startTimeMs = startMs;
        m_rawFileName = rawFile;
        m_rawLoaded = true;
    } catch (const KvError &) {
        // A failed map is replaced by an empty one, and open continues with m_rawLoaded false.
        m_map = std::make_unique<RawDataFile>();
        showMessage(ui, QStringLiteral("Can't read data - not enough virtual memory."));
    } catch (const std::bad_alloc &) {
        m_map = std::make_unique<RawDataFile>();
        showMessage(ui, QStringLiteral("Can't read data - not enough virtual memory."));
    }
}

void DataSet::closeAll()
{
    for (qint32 g = 1; g <= graphCount(); ++g)
        closeGraphNr(g);
    m_graphs.clear();
    m_history.setSettingsFile(QString());
    // The old map is released before it is replaced.
    if (m_map)
        m_map->release();
    m_map = std::make_unique<RawDataFile>();
    m_expandedRaw.reset();
    m_rawLoaded = false;
    m_channelTables.clear();
    deleteTempPlotFile();
    m_settings = SettingsFile();
    m_host.closePointsWindow();
    m_closed = true;
}

std::vector<ConversionTable> DataSet::makeChannelTables() const
{
    // Sized like the current tables, so useChannelTables can compare them by index; skipped
    // channels stay default.
    std::vector<ConversionTable> tables(m_channelTables.size());
    for (qint32 c = 1; c <= m_nrChannels; ++c)
        if (!m_settings.skipsChannel(c))
            tables[size_t(c - 1)] = m_lookup.makeTable(c);
    return tables;
}

void DataSet::useChannelTables(std::vector<ConversionTable> tables, double yScale)
{
    std::vector<bool> changed(tables.size());
    // Compares entries per channel, so only channels whose entries differ are replotted below.
    for (size_t i = 0; i < tables.size(); ++i)
        changed[i] = tables[i].entries() != m_channelTables[i].entries();
    m_channelTables = std::move(tables);

    for (qint32 g = 1; g <= graphCount(); ++g) {
        DataSetGraph *graph = graphEntry(g).graph.get();
        if (!graph)
            continue;
        const qint32 c = graph->channelNr();
        // Graphs of an out-of-range channel, or of a channel whose table did not change, are left
        // alone.
        if (c < 1 || c > m_nrChannels || !changed[size_t(c - 1)])
            continue;
        // Event graphs rebuild their values through prepareGraphValues; channel graphs take the
        // channel's new table as it is.
        if (graphIsEvent(g))
            prepareGraphValues(g, c);
        else
            graphEntry(g).table = m_channelTables[size_t(c - 1)];
        // Bumping the graph's own stamp changes its plotStamp.
        ++graphEntry(g).plotStamp;
        // A non-finite yScale, or a graph showing open or closed circuit, replots at scale 1.
        graph->replotWithNewTable(showsOpenClosedCircuit(g) || !std::isfinite(yScale) ? 1.0 : yScale);
        // Its measurements were taken with the old table.
        GraphResults(*this).markOutOfDate(g);
    }
}
