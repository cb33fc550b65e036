#pragma once

#include "dataset/Annotation.h"

#include <QString>

// The windows that the message hub drives besides the graph windows: the
// toolbar, the axis and graph dialogs, the open and copy dialogs. Without a
// window system every call does nothing.
class HubWindows
{
public:
    virtual ~HubWindows() = default;

    virtual void setToolbarToVibMode(bool) {}
    virtual void setZoomCursorOn() {}
    virtual void setDataCursorOn() {}
    virtual void resetToolbar() {}

    virtual void initAxisDialog(double /*xmin*/, double /*ymin*/, double /*xmax*/, double /*ymax*/) {}
    virtual bool axisDialogLoaded() const { return false; }
    virtual void closeAxisBox() {}

    virtual void setupEdit(const AnnotationEdit & /*edit*/, qint32 /*xPos*/, qint32 /*yPos*/) {}
    virtual void setupEditTitle(const AnnotationEdit & /*edit*/, qint32 /*xPos*/, qint32 /*yPos*/) {}

    virtual void showOpenSetDialog() {}
    virtual void setFileBoxForCopy(const QString & /*settingsFile*/) {}

    // The results of the open graphs changed: the Results panel reads them anew.
    virtual void resultsChanged() {}
};
