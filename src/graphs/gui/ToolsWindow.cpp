#include "graphs/gui/ToolsWindow.h"

#include "graphs/core/GraphHub.h"
#include "graphs/gui/ToolbarIcons.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QButtonGroup>
#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kTopBelowOwner = 670 / kTwipsPerPixel;
constexpr int kLeftOfOwnerRight = 1070 / kTwipsPerPixel;

struct ButtonText
{
    const char *key;
    const char *tooltip;
};

// In the order of the row.
constexpr ButtonText kButtons[] = {
    {"NormalMouse", "Normal Mouse"},
    {"DrawText", "Add Text"},
    {"ZoomGraph", "Zoom"},
    {"UnzoomGraph", "Unzoom"},
    {"ShowDataValue", "Show Data Value"},
    {"DrawLine", "Draw Line"},
    {"CalcVOD", "VOD"},
    {"DrawArrow", "Draw Arrow"},
    {"ShowDelay", "Show Delay"},
    {"PrintGraph", "Print Graph"},
};

const QString kNormalMouse = QStringLiteral("NormalMouse");

} // namespace

ToolsWindow::ToolsWindow(GraphHub &hub, QWidget *owner)
    : QWidget(owner, Qt::Tool), m_hub(hub), m_buttons(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ToolsWindow"));
    setWindowTitle(QStringLiteral("Tools"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    m_buttons->setExclusive(true);
    for (const ButtonText &text : kButtons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(text.key));
        button->setToolTip(QLatin1String(text.tooltip));
        button->setIcon(ToolbarIcons::icon(button->objectName()));
        button->setIconSize(QSize(24, 24));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons->addButton(button);
        row->addWidget(button);
    }
    showPressed(kNormalMouse);
    connect(m_buttons, &QButtonGroup::buttonClicked, this, &ToolsWindow::buttonPressed);
    setFixedSize(sizeHint());
    // In a main window the tools take a row of its own above the graph
    // windows, so that they never cover a graph's caption or buttons.
    if (auto *main = qobject_cast<QMainWindow *>(owner)) {
        m_bar = new QToolBar(QStringLiteral("Tools"), main);
        m_bar->setObjectName(QStringLiteral("ToolsBar"));
        m_bar->setMovable(false);
        m_bar->setFloatable(false);
        m_bar->toggleViewAction()->setVisible(false);
        setWindowFlags(Qt::Widget);
        m_bar->addWidget(this);
        main->addToolBar(Qt::TopToolBarArea, m_bar);
        m_bar->hide();
    }
}

void ToolsWindow::setShown(bool visible)
{
    if (m_bar) {
        m_bar->setVisible(visible);
        return;
    }
    setVisible(visible);
    // Placed once shown, when its frame is known.
    if (visible && !m_placed)
        placeByOwner();
}

void ToolsWindow::unload()
{
    if (m_bar)
        m_bar->hide();
    else
        hide();
    m_placed = false;
}

// Vibration records make no graphs here, so the toolbar works the same in both modes.
void ToolsWindow::setToolbarToVibMode(bool) {}

void ToolsWindow::setZoomCursorOn()
{
    showPressed(QStringLiteral("ZoomGraph"));
}

void ToolsWindow::setDataCursorOn()
{
    showPressed(QStringLiteral("ShowDataValue"));
}

void ToolsWindow::resetToolbar()
{
    showPressed(kNormalMouse);
}

QString ToolsWindow::pressedKey() const
{
    const QAbstractButton *pressed = m_buttons->checkedButton();
    return pressed ? pressed->objectName() : QString();
}

QAbstractButton *ToolsWindow::buttonNamed(const QString &key) const
{
    return findChild<QAbstractButton *>(key, Qt::FindDirectChildrenOnly);
}

void ToolsWindow::buttonPressed(QAbstractButton *button)
{
    if (!m_hub.anyDataSetOpen())
        return;
    const GraphMessage message = GraphHub::toolbarKeyCode(button->objectName());
    m_hub.sendCurGraphMsg(message);
    // Unzoom and print act at once and choose no click mode, so they never stay pressed.
    if (message == GraphMessage::Unzoom || message == GraphMessage::Print)
        resetToolbar();
    // The keys go on working the graph (Ctrl+U, Ctrl+F, Home) without a click on it first.
    if (m_hub.anyDataSetOpen())
        m_hub.focusCurGraph();
}

void ToolsWindow::showPressed(const QString &key)
{
    if (QAbstractButton *button = buttonNamed(key))
        button->setChecked(true);
}

void ToolsWindow::placeByOwner()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    const QRect frame = owner->frameGeometry();
    // Ten buttons are wider than the gap left of the owner's right edge; the toolbar stays within the owner.
    const int left = frame.right() + 1 - std::max(kLeftOfOwnerRight, frameGeometry().width());
    move(left, frame.top() + kTopBelowOwner);
    m_placed = true;
}

void installToolbar(GraphWindows &windows, ToolsWindow &toolbar)
{
    windows.toolbar = &toolbar;
    windows.showToolbar = [&toolbar](bool visible) { toolbar.setShown(visible); };
    windows.unloadToolbar = [&toolbar] { toolbar.unload(); };
}
