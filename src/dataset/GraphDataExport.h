#pragma once

#include <QtGlobal>

class DataSet;

// A graph's points as text: to the clipboard, to the graph's data file, and
// every channel's values over the graph's window to one file. It reads the
// samples through the data set and writes only the export files; the
// graph's window shows the progress. Every failure ends in a message.
class GraphDataExport
{
public:
    explicit GraphDataExport(DataSet &dataSet);

    void copyDataToClipboardOnly(qint32 graph, int copyType, double t1, double t2);
    void copyGraphNrDataToFile(qint32 graph, double start, double stop);
    // Every channel's values over the samples of the range, beside the set
    // (as the graph's data file is placed), with the graph's window showing
    // the progress. Failures end in a message, as the graph's data file does.
    void copyAllChannelsDataToFile(qint32 graph, double start, double stop);

private:
    // The export settings' times, when there are export settings, replace the range.
    void applyExportSettingsTimes(double &start, double &stop) const;

    DataSet &m_dataSet;
};
