#pragma once

#include "dataset/DataSetGraph.h"

#include <QString>
#include <memory>

class UserInterface;
class WorkbookOutput;

// What an open data set asks of the application around it: the user
// interface, new graphs, the current graph and the windows it names. The
// graph model's hub implements it; the data set only ever sees this.
class DataSetHost
{
public:
    virtual UserInterface &userInterface() const = 0;
    // A new graph with its own window, not yet numbered or set up.
    virtual std::unique_ptr<DataSetGraph> createGraph() = 0;
    virtual void setCurrentGraph(qint32 dataSetNr, qint32 graphNr) = 0;
    virtual void focusCurGraph() = 0;
    virtual void closePointsWindow() = 0;
    // The plot file that the next graph window loads; empty for none.
    virtual void setPendingPlotName(const QString &name) = 0;
    // Offers the set, by its settings file, to the copy-set dialog.
    virtual void offerSetForCopy(const QString &settingsFile) = 0;
    // Where the spreadsheet export writes; null when none is installed.
    virtual WorkbookOutput *workbooks() const = 0;
    // A graph's measurements were added, cleared or went out of date.
    virtual void resultsChanged() = 0;

protected:
    ~DataSetHost() = default;
};
