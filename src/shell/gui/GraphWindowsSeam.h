#pragma once

#include "graphs/core/GraphView.h"
#include "graphs/core/HubWindows.h"
#include "graphs/core/PointsBoxView.h"

#include <functional>

// What the graph windows bring to the shell. Every part may be left out.
struct GraphWindows
{
    // Makes the window of a new graph (inside the main window's MDI area).
    GraphViewFactory makeView;
    // The hub's windows come in two parts: the toolbar answers the toolbar
    // calls, the dialogs the axis, edit and copy-set calls.
    HubWindows *toolbar = nullptr;
    HubWindows *dialogs = nullptr;
    // The "Current Point" box.
    PointsBoxView *pointsBox = nullptr;
    // The Results panel: told when the results change.
    HubWindows *results = nullptr;
    std::function<void(bool visible)> showToolbar;
    // The main window's unload calls these, the toolbar first and the
    // show-points, title and axis dialogs after the open-set dialog.
    std::function<void()> unloadToolbar;
    std::function<void()> unloadDialogs;
    // Window > Compare.
    std::function<void()> compare;
};

// The hub is made before any window, so it is given this seam, which passes
// each call on to the graph windows once they are installed. Until then every
// graph gets a headless view: an opened data set shows in the status strip and
// its messages only.
class GraphWindowsSeam : public HubWindows
{
public:
    GraphWindowsSeam();

    // The windows given must outlive the seam or be installed over.
    void install(GraphWindows windows);
    // The shell answers the hub's request for the open-set dialog itself.
    void setOpenSetDialog(std::function<void()> show) { m_showOpenSet = std::move(show); }

    // Pass to the hub.
    GraphViewFactory factory();
    PointsBoxView *PointsBox() { return &m_pointsBox; }

    void showToolbar(bool visible);
    void unloadToolbar();
    void unloadDialogs();
    void compare()
    {
        if (m_windows.compare)
            m_windows.compare();
    }

    void setToolbarToVibMode(bool on) override { Toolbar().setToolbarToVibMode(on); }
    void setZoomCursorOn() override { Toolbar().setZoomCursorOn(); }
    void setDataCursorOn() override { Toolbar().setDataCursorOn(); }
    void resetToolbar() override { Toolbar().resetToolbar(); }
    void initAxisDialog(double xmin, double ymin, double xmax, double ymax) override;
    bool axisDialogLoaded() const override { return dialogs().axisDialogLoaded(); }
    void closeAxisBox() override { dialogs().closeAxisBox(); }
    void setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos) override;
    void setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos) override;
    void showOpenSetDialog() override;
    void setFileBoxForCopy(const QString &settingsFile) override { dialogs().setFileBoxForCopy(settingsFile); }
    void resultsChanged() override
    {
        if (m_windows.results)
            m_windows.results->resultsChanged();
    }

private:
    class PointsBoxForwarder : public PointsBoxView
    {
    public:
        PointsBoxView *target = nullptr;

        bool everLoaded() const override { return target && target->everLoaded(); }
        bool shown() const override { return target && target->shown(); }
        void setShown(bool visible) override;
        void setClickedPtText(const QString &text) override;
        void setSelectedPtText(int point, const QString &text) override;
        void setAllowClose(bool allow) override;
        void openPointsBox() override;
        void closePointsBoxForGood() override;
    };

    HubWindows &Toolbar() const { return m_windows.toolbar ? *m_windows.toolbar : m_none; }
    HubWindows &dialogs() const { return m_windows.dialogs ? *m_windows.dialogs : m_none; }

    GraphWindows m_windows;
    mutable HubWindows m_none;
    PointsBoxForwarder m_pointsBox;
    std::function<void()> m_showOpenSet;
};
