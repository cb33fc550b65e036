#pragma once

#include <QtGlobal>

// What a graph window is asked for and given by number. The numbers are the
// ones plot files and older callers already use, so they never change.

// A number a graph window answers: the ranges its axes now show.
enum class GraphValue : qint32 {
    XStart = 201,
    XEnd = 202,
    YMin = 203,
    YMax = 204,
    // Answered by the graph itself, not its window.
    ChannelNr = 211,
};

// A text a graph window shows, answers or is handed.
enum class GraphText : qint32 {
    MainTitle = 222,
    SubTitle = 223,
    XAxisLabel = 224,
    YAxisLabel = 225,
    // Kept in the plot's settings, not in the window.
    EventTitle = 226,
    YUnits = 227,
    SerialNr = 228,
    // Shows the text as the window's progress line; HideProgress hides it again.
    ShowProgress = 229,
    HideProgress = 230,
    FileInfo = 231,
};

// A yes-or-no question about a graph.
enum class GraphSetting : qint32 {
    IsVod = 106,
};
