#pragma once

#include <QtGlobal>

class ExportProgress;
class ExportSamples;
class UserInterface;

enum ClipboardCopyType : qint32 {
    kCopyTimes = 0,
    kCopyValues = 1,
    kCopyTimesAndValues = 2,
};

// Puts the points from one index to the other (in either order) on the
// clipboard as text, one line a point with CR LF, removed points left out:
// display times, values, or both separated by ",". Above 32767 points the
// person is asked first. Shows the outcome in a message; returns whether the
// text reached the clipboard.
bool copyPointsToClipboard(ExportSamples &samples, qint32 index1, qint32 index2, qint32 copyType,
                           UserInterface &ui, ExportProgress &progress);
