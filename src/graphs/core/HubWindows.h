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

    virtual void SetToolbarToVibMode(bool) {}
    virtual void SetZoomCursorOn() {}
    virtual void SetDataCursorOn() {}
    virtual void ResetToolbar() {}

    virtual void InitAxisDialog(double /*xmin*/, double /*ymin*/, double /*xmax*/, double /*ymax*/) {}
    virtual bool bAxisDialogLoaded() const { return false; }
    virtual void CloseAxisBox() {}

    virtual void setupEdit(const AnnotationEdit & /*edit*/, qint32 /*xPos*/, qint32 /*yPos*/) {}
    virtual void setupEditTitle(const AnnotationEdit & /*edit*/, qint32 /*xPos*/, qint32 /*yPos*/) {}

    virtual void ShowOpenSetDialog() {}
    virtual void SetFileBoxForCopy(const QString & /*settingsFile*/) {}
};
