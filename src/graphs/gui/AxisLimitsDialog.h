#pragma once

#include <QDialog>
#include <array>

class QLineEdit;
class GraphHub;
class UserInterface;

// "Change Axis Limits": the visible X and Y ranges of the current graph, set
// through the hub. It stays open beside the graphs, above other windows,
// until Exit or until a graph window is activated.
class AxisLimitsDialog : public QDialog
{
    Q_OBJECT

public:
    // mainWindow: the window whose top right corner the dialog takes.
    AxisLimitsDialog(GraphHub &hub, UserInterface &ui, QWidget *mainWindow);

    void initAxisDialog(double xmin, double ymin, double xmax, double ymax);
    void closeAxisBox() { unload(); }
    bool loaded() const { return m_loaded; }
    void unload();

    void reject() override { unload(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Box { kMinX, kMinY, kMaxX, kMaxY };

    QLineEdit *numberBox(const QString &name);
    void showLimits(const std::array<double, 4> &limits);
    void placeByMainWindow();
    void apply();
    void undo();
    void setLimits(const std::array<double, 4> &limits);

    GraphHub &m_hub;
    UserInterface &m_ui;
    QWidget *m_mainWindow;
    // In the order the hub takes them: minimum X, minimum Y, maximum X, maximum Y.
    std::array<QLineEdit *, 4> m_boxes{};
    std::array<double, 4> m_opened{};
    bool m_loaded = false;
};
