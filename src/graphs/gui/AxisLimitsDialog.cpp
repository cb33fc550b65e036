/*
 * A stay-on-top, non-modal dialog that edits the current graph's axis limits in four boxes.
 * initAxisDialog keeps the limits it was opened with, fills the boxes, shows the dialog and places
 * it at the main window's top right. Apply parses all four boxes and sends them to the hub, Undo
 * puts the opened limits back in both the boxes and the graph, and Exit only hides the dialog.
 * m_loaded tracks whether the dialog is shown.
 */
#include "graphs/gui/AxisLimitsDialog.h"

#include "datafiles/IniValues.h"
#include "graphs/core/GraphHub.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "common/NumberFormat.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPattern = QStringLiteral("#0.0####");

} // namespace

AxisLimitsDialog::AxisLimitsDialog(GraphHub &hub, UserInterface &ui, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint), m_hub(hub), m_ui(ui), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("AxisLimitsDialog"));
    setWindowTitle(QStringLiteral("Change Axis Limits"));
    setSizeGripEnabled(false);

    m_boxes[kMinX] = numberBox(QStringLiteral("txtMinX"));
    m_boxes[kMaxX] = numberBox(QStringLiteral("txtMaxX"));
    m_boxes[kMinY] = numberBox(QStringLiteral("txtMinY"));
    m_boxes[kMaxY] = numberBox(QStringLiteral("txtMaxY"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("X-axis"), this), 1, 0);
    grid->addWidget(m_boxes[kMinX], 1, 1);
    grid->addWidget(m_boxes[kMaxX], 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Y-axis"), this), 2, 0);
    grid->addWidget(m_boxes[kMinY], 2, 1);
    grid->addWidget(m_boxes[kMaxY], 2, 2);

    auto *apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("cmdApply"));
    auto *undo = new QPushButton(QStringLiteral("Undo"), this);
    undo->setObjectName(QStringLiteral("cmdUndo"));
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    connect(apply, &QPushButton::clicked, this, &AxisLimitsDialog::apply);
    connect(undo, &QPushButton::clicked, this, &AxisLimitsDialog::undo);
    connect(exit, &QPushButton::clicked, this, &AxisLimitsDialog::unload);
    // Enter applies and keeps the dialog for the next try.
    apply->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {apply, undo, exit})
        buttons->addWidget(button);

    auto *column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addSpacing(6);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Row by row, as the boxes stand.
    setTabOrder(m_boxes[kMinX], m_boxes[kMaxX]);
    setTabOrder(m_boxes[kMaxX], m_boxes[kMinY]);
    setTabOrder(m_boxes[kMinY], m_boxes[kMaxY]);
}

QLineEdit *AxisLimitsDialog::numberBox(const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    // Wide enough for a six-digit negative number with five decimals, plus 12 pixels of margin.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000000.00000")) + 12);
    // The dialog filters each box's events so that it can select the box's text on entry.
    box->installEventFilter(this);
    return box;
}

void AxisLimitsDialog::initAxisDialog(double xmin, double ymin, double xmax, double ymax)
{
    // Stored in the order xmin, ymin, xmax, ymax, the same order as the error messages in apply;
    // Undo returns to these values.
    m_opened = {xmin, ymin, xmax, ymax};
    showLimits(m_opened);
    show();
    // Placed once shown, when its frame is known.
    placeByMainWindow();
    raise();
    // Ready for typing over the first limit.
    activateWindow();
    m_boxes[kMinX]->setFocus();
}

void AxisLimitsDialog::unload()
{
    hide();
    m_loaded = false;
}

void AxisLimitsDialog::showEvent(QShowEvent *event)
{
    m_loaded = true;
    QDialog::showEvent(event);
}

void AxisLimitsDialog::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar also clears m_loaded, after the base class has handled the event.
    QDialog::closeEvent(event);
    m_loaded = false;
}

bool AxisLimitsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a box selects its text, also by a click (whose press would place the cursor after the selection).
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    // The event is not consumed, so the box still gets its focus.
    return QDialog::eventFilter(watched, event);
}

void AxisLimitsDialog::showLimits(const std::array<double, 4> &limits)
{
    for (int i = 0; i < 4; ++i)
        m_boxes[i]->setText(format(limits[i], kPattern));
}

void AxisLimitsDialog::placeByMainWindow()
{
    if (!m_mainWindow)
        return;
    const QRect main = m_mainWindow->frameGeometry();
    // Aligns the dialog's right frame edge with the main window's: for a window at x 100 that is
    // 800 wide and a dialog 300 wide, the dialog goes to x 600, level with the window's top.
    move(main.left() + main.width() - frameGeometry().width(), main.top());
}

void AxisLimitsDialog::apply()
{
    static const QString errors[4] = {
        QStringLiteral("Error in minimum X value."), QStringLiteral("Error in minimum Y value."),
        QStringLiteral("Error in maximum X value."), QStringLiteral("Error in maximum Y value.")};
    std::array<double, 4> limits{};
    for (int i = 0; i < 4; ++i) {
        // Stops at the first box that does not parse, names that box in the message and puts focus
        // there; no limits are sent unless all four parse.
        if (!parseDouble(m_boxes[i]->text().trimmed(), limits[i])) {
            showMessage(m_ui, errors[i]);
            m_boxes[i]->setFocus();
            return;
        }
    }
    setLimits(limits);
}

void AxisLimitsDialog::undo()
{
    // Restores the boxes as well as the graph, so a later Apply starts from the opened limits.
    showLimits(m_opened);
    setLimits(m_opened);
}

// Hub errors are shown as messages, and the dialog stays open either way.
void AxisLimitsDialog::setLimits(const std::array<double, 4> &limits)
{
    try {
        m_hub.setCurAxisLimits(limits[kMinX], limits[kMinY], limits[kMaxX], limits[kMaxY]);
    } catch (const KvError &e) {
        showMessage(m_ui, e.description());
    } catch (const std::exception &e) {
        showMessage(m_ui, QString::fromLocal8Bit(e.what()));
    }
}
