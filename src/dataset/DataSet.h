#pragma once

#include "datafiles/RawDataFile.h"
#include "datafiles/MovedPointStore.h"
#include "datafiles/RawSettingsBlock.h"
#include "datafiles/RemovedPointStore.h"
#include "datafiles/SettingsFile.h"
#include "dataset/ConversionTable.h"
#include "dataset/SetAccess.h"
#include "dataset/LookupTables.h"
#include "dataset/GraphSampleReader.h"
#include "dataset/DataSetGraph.h"
#include "dataset/DataSetHost.h"
#include "dataset/EditHistory.h"
#include "dataset/GraphSettings.h"
#include "dataset/PlotPointBuilder.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct AnnotationEdit;
class ExpandedRawFile;
class UserInterface;

// The voltage range a channel's settings give it.
struct VoltageRange
{
    double max = 0.0;
    double min = 0.0;
};

// The channel a graph plots, and the BNC socket of the scope that recorded it (none for a VOD channel).
struct GraphChannelInfo
{
    qint32 channel = 0;
    std::optional<qint32> scopeBncNr;
};

// The times and output choices of the folder's export settings file.
struct DirSettingsTimes
{
    double time1 = 0.0;
    double time2 = 0.0;
    bool applyAutoOffset = false;
    qint32 digitsAfterDecimal = 0;
    qint32 outputDirNr = 0;
};

// One open data set: its settings, raw data, lookup tables and graphs.
// Channel graphs are numbered 1 to N in channel order, event graphs follow.
// Every settings value is read from the file when it is asked for.
//
// The definitions are split by concern over DataSet*.cpp: Open (opening,
// closing, channel tables), Files (derived file names), Settings (the main
// section's values, channel facts, the graph objects), Plot (time, saved limits), Events
// (the graph list), Edits (edited points and graph edits). Work on top of
// the set has classes of its own: PlotPointBuilder, UnitsAndNames,
// CurveAnalysis, SubGraphOffset, ProbeUnitResistance, GraphDataExport and
// GraphWorkbookExport; each graph's own keys are GraphSettings'. The graphs
// are DataSetGraphs that the DataSetHost makes; messages, values and texts go
// to them directly (graph(n), graphObject(n)).
class DataSet
{
public:
    static inline const QString kSource = QStringLiteral("Data Set");

    // Error numbers of the data set (source kSource).
    static constexpr int kErrNoSamples = 3301;       // no raw data, or a sample outside the record
    static constexpr int kErrOriginalGraph = 3302;   // a point edit or a deletion on a channel graph
    static constexpr int kErrAllPointsRemoved = 3303; // a plot window whose every sample is removed
    static constexpr int kErrTimeStep = 3304;        // a sample rate that gives no time step
    static constexpr int kErrVODGraph = 3305;        // an offset on a VOD graph
    static constexpr int kErrUnitResistance = 3305; // a change of the unit resistance refused or not written

    // The refusal of edits on channel graphs ("[nl]" is a line break).
    static inline const QString kOriginalGraphMsg =
        QStringLiteral("This function can not be used with an Original graph.[nl]Save as a Sub-Graph and try again.");
    // The refusals of an offset.
    static inline const QString kOffsetOriginalGraphMsg =
        QStringLiteral("Offset not available on original graphs.  [nl]"
                       "Choose Graph-Save-As, save the current graph, then apply offset.");
    static inline const QString kOffsetVODGraphMsg = QStringLiteral("Offset not available on VOD graphs.");

    explicit DataSet(DataSetHost &host);
    ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    // ---- Opening and closing (DataSetOpen.cpp)

    bool open(const QString &settingsFile, qint32 dataSetNr, bool silent,
                             SetAccess access = SetAccess::Edit);
    SetAccess access() const { return m_access; }
    void closeAll();
    // The last failure of the opening, "Error n : Graphs not shown.", and the
    // description of the error behind it, for callers that open silently.
    // Both are empty after a success.
    QString openFailure() const { return m_openFailure; }
    QString openFailureCause() const { return m_openFailureCause; }

    // The channel tables as the settings give them now (ProbeUnitResistance
    // changes a setting they are built from); raises when one cannot be built.
    std::vector<ConversionTable> makeChannelTables() const;
    // Takes the tables into use: each graph whose channel table changed gets
    // its table anew and is replotted, its Y range times yScale.
    void useChannelTables(std::vector<ConversionTable> tables, double yScale);

    // ---- Derived file names (DataSetFiles.cpp)

    QString graphFileName(qint32 graph, const QString &extension) const;
    QString eventPlotName(qint32 event) const;
    // The text export file of a graph.
    QString asciiFileName(qint32 graph);
    // The text export of every channel over a graph's window.
    QString allChannelsFileName(qint32 graph);
    // The plot file of event 0, where a window leaves its chart for a new event graph.
    QString tempPlotName() const;

    // ---- The record

    bool hasRawData() const { return m_rawLoaded; }
    // Raises when the raw data file was cut short while it was read.
    void checkRawIntact() const { m_map->checkIntact(); }
    qint32 channelCount() const { return m_nrChannels; }
    qint32 pointsPerChannel() const { return m_pointsPerChannel; }
    double startTimeMs() const { return m_startTimeMs; }
    QString rawFileName() const { return m_rawFileName; }
    QString settingsFileName() const { return m_settings.filePath(); }
    const SettingsFile &settings() const { return m_settings; }
    // The recorder's own settings, from the raw file.
    const RawSettingsBlock &rawSettings() const { return m_rawSettings; }
    const ConversionTable &channelTable(qint32 channel) const;
    const ConversionTable &graphTable(qint32 graph) const;

    // A pass over the samples of a graph; see GraphSampleReader. Reads the
    // graph's "Removed" and "Moved" counters and the record timing once.
    GraphSampleReader sampleReader(qint32 graph);
    // Moves on whenever anything the graph's plot points are made from may
    // have changed (its table, its point stores, the record's times): points
    // built under one stamp stay the points of their samples while it holds.
    quint64 plotStamp(qint32 graph) const;
    // While the set opens, the first channel graph drawn has the points of
    // every channel graph built in one pass over the file, and each takes its
    // own; none at any other time, or for a sub-graph.
    std::optional<BuiltPlot> takeOpeningPlot(qint32 graph, qint32 budget, std::vector<double> &x,
                                             std::vector<double> &y);
    // A pass over the channel's own values: no sub-graph's edits or offset.
    GraphSampleReader channelSampleReader(qint32 channel);
    SampleTiming timing() const;

    // ---- Settings access (DataSetSettings.cpp)

    // The keys of each graph's own "[Channel n]" or "[Event n]" section.
    GraphSettings &graphSettings() { return m_graphSettings; }
    const GraphSettings &graphSettings() const { return m_graphSettings; }

    bool isVodChannel(qint32 channel) const;
    VoltageRange maxMinVoltages(qint32 channel) const;
    GraphChannelInfo channelInfo(qint32 graph) const;
    double timeStepMs() const;
    // The title of an event graph goes to its settings, other texts to the graph.
    void setCurGraphStr(qint32 graph, GraphText code, const QString &text);
    bool isSettingsFileWritable();
    qint32 dataSetNr() const { return m_dataSetNr; }

    // ---- Time and saved limits (DataSetPlot.cpp); the plot points are PlotPointBuilder's

    QString timeUnits() const;
    // The number pattern of display times: four decimals, more where the time step needs them.
    QString displayTimePattern() const;
    // The pattern of a start time in a sub-graph's default title: 0.01 ms, in display units.
    QString titleTimePattern() const;
    void setNewTimeMultiplier(double factor, const QString &units);
    // F: 1 unless a custom time with a factor other than 0 is set.
    double timeFactor() const;

    // None without the file, or when a key of it is missing or unreadable.
    std::optional<DirSettingsTimes> dirSettingsTimes() const;

    void saveNewStartEndTimes(qint32 graph, double start, double end);
    void saveNewStartEndYvalues(qint32 graph, double y1, double y2);
    void setNewAxisLimits(qint32 graph, double xmin, double ymin, double xmax, double ymax);
    // Decimal text with up to 15 significant digits, as saved limits are written.
    static QString savedNumber(double value);

    // ---- The graph list (DataSetEvents.cpp)

    qint32 graphCount() const { return qint32(m_graphs.size()); }
    // The graph object; null for a graph closed with closeGraphNr. Raises for a number outside the list.
    DataSetGraph *graph(qint32 graph) const;
    QString sectionName(qint32 graph) const;
    // The graph object, raising for a closed graph too.
    DataSetGraph &graphObject(qint32 graph) const;
    qint32 graphChannel(qint32 graph) const;
    bool graphIsEvent(qint32 graph) const;

    void addGraph(DataSetGraph *&created, qint32 &graphNr);
    void addChannelGraph(qint32 &graphNr, qint32 channel);
    // Once the set has opened: an opening that fails writes nothing.
    void resetChannelAnnotationCounts();
    void loadEventGraphs(qint32 eventCount);
    void loadEventGraph(qint32 event);
    // Returns the number of the new event graph.
    qint32 saveGraphAs(qint32 graph, const QString &title, qint32 graphType);
    void prepareGraphValues(qint32 graph, qint32 channel);
    void closeGraphNr(qint32 graph);
    void deleteTempPlotFile();
    void deleteGraph(qint32 graph);
    // Copies the point files that the source graph's counters count; clears the others.
    void copyEventPointFiles(qint32 fromEvent, qint32 toEvent, bool removed, bool moved);

    // ---- Edited points and graph edits (DataSetEdits.cpp)

    qint32 timeToSampleIndex(double time) const;
    bool graphHasRemovedPoints(qint32 graph) const;
    bool graphHasMovedPoints(qint32 graph) const;
    // Point edits are refused on channel graphs with KvError kErrOriginalGraph (kOriginalGraphMsg).
    void storeRemovedPt(double time, qint32 graph, qint32 channel);
    void storeMovedPt(qint32 graph, qint32 channel, double time, double newValue);
    void storeMovedPtAtIndex(qint32 graph, qint32 sample, double newValue);
    // Stores the points as storeMovedPtAtIndex would one by one, with the same
    // files and "Moved" counter, but writes each page and the counter once.
    void storeMovedPtsAtIndices(qint32 graph, const std::vector<MovedPt> &points);
    // The store of an event graph, or KvError kErrOriginalGraph.
    RemovedPointStore &removedStore(qint32 graph);
    MovedPointStore &movedStore(qint32 graph);
    void prepareRemovedStore(qint32 event, qint32 graph);
    void prepareMovedStore(qint32 event, qint32 graph);
    // Reads an event graph's point files afresh under the set's write lock.
    void reloadPointStores(qint32 graph);
    // The n of an event graph's "Event n" section; 0 for a channel graph.
    qint32 graphEventNr(qint32 graph) const { return graphEntry(graph).event; }
    bool showsOpenClosedCircuit(qint32 graph) const;
    // An edit of a graph below 0 goes nowhere; a title is left alone in vibration mode.
    void processCurGraphEdit(qint32 graph, const AnnotationEdit &edit);
    void processCurGraphEditTitle(qint32 graph, const AnnotationEdit &edit, bool vibrationMode);
    void saveFile();

    // ---- Taking edits back (DataSetHistory.cpp)

    // The set's point edits, offsets, annotation writes and sub-graph deletions.
    EditHistory &editHistory() { return m_history; }
    // Records an edit of the graph as one step of the history.
    void recordEdit(qint32 graph, const std::function<void()> &edit);
    // The graph reads its point files and offset again and redraws, after
    // they were put back behind its back.
    void rereadGraphEdits(qint32 graph);
    // Puts the set's files back as they were before the last edit, or after
    // the last one taken back, and shows the graph so: its points read
    // afresh, a sub-graph deleted or brought back. Returns the graph's number
    // (0 when it has none now); raises KvError with the reason of a refusal.
    qint32 undoEdit();
    qint32 redoEdit();

    DataSetHost &host() const { return m_host; }
    UserInterface &userInterface() const;

private:
    struct GraphEntry
    {
        std::unique_ptr<DataSetGraph> graph;
        ConversionTable table;
        QString section;
        qint32 event = 0; // n of the "Event" n section; 0 for a channel graph
        std::unique_ptr<RemovedPointStore> removed;
        bool removedReady = false;
        std::unique_ptr<MovedPointStore> moved;
        bool movedReady = false;
        quint64 plotStamp = 0; // moves on with each change of the table or the point stores
        double offset = 0.0;    // what the table adds to the channel's values
    };

    GraphEntry &graphEntry(qint32 graph) const;
    // The point file a store reads: the set's own, or the new one of an edit still to be finished.
    QString pointFileToRead(int kind, qint32 event) const;
    // name part: what goes between the base name and ".txt".
    QString textExportFileName(const QString &namePart);
    void loadRawData();
    void applyTimeChange();
    void ShowProgress(qint32 graph) const;
    QString timeTag() const;

    DataSetHost &m_host;
    qint32 m_dataSetNr = 0;
    bool m_silent = false;
    QString m_openFailure;
    SetAccess m_access = SetAccess::Edit;
    QString m_openFailureCause;

    SettingsFile m_settings;
    GraphSettings m_graphSettings{m_settings, [this](qint32 graph) { return sectionName(graph); }};
    RawSettingsBlock m_rawSettings;
    LookupTables m_lookup;
    // A compressed set's expanded raw file; outlives the mapping of it.
    std::unique_ptr<ExpandedRawFile> m_expandedRaw;
    std::unique_ptr<RawDataFile> m_map;
    bool m_rawLoaded = false;
    std::vector<ConversionTable> m_channelTables; // channel c at c - 1
    // Engaged while the channel graphs are set up at opening: their plots once built.
    std::optional<std::vector<ChannelPlot>> m_openingPlots;
    std::vector<std::unique_ptr<GraphEntry>> m_graphs; // graph g at g - 1

    qint32 m_nrChannels = 0;
    qint32 m_pointsPerChannel = 0;
    double m_startTimeMs = 0.0;
    QString m_rawFileName;
    qint32 m_graphTotal = 0;

    quint64 m_plotStamp = 0; // moves on with each change of the record or its times
    bool m_customTime = false;
    double m_timeFactor = 1.0;
    QString m_timeUnits;
    bool m_closed = false;
    EditHistory m_history;

    bool eventDeleted(qint32 event) const;
    // Shows the event graph as its files now are, after a step of the history.
    qint32 showHistoryStep(qint32 event, bool wasDeleted);
};
