#pragma once

#include <QString>

// The "Current Point" box as point picking and the hub see it. Without a
// window system it is never loaded nor visible and every call does nothing.
class PointsBoxView
{
public:
    virtual ~PointsBoxView() = default;

    virtual bool everLoaded() const { return false; }
    virtual bool shown() const { return false; }
    virtual void setShown(bool) {}
    virtual void setClickedPtText(const QString &) {}
    // Field 1 or 2 of the selected points.
    virtual void setSelectedPtText(int /*point*/, const QString &) {}
    virtual void setAllowClose(bool) {}
    // Shows the box when hidden, with an empty picked-point field.
    virtual void openPointsBox() {}
    virtual void closePointsBoxForGood() {}
};
