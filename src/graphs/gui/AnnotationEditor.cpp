/*
 * Builds one modal dialog with five panels (text, axis label, line, arrow and title) and shows
 * only the panel that matches the edit's type. setupEdit or setupEditTitle stores the opening edit
 * in m_opened, fills that panel's controls and shows the dialog at the clicked spot, converted
 * from twips to pixels. Each OK or Delete button builds a new AnnotationEdit from m_opened and the
 * controls and hands it to the hub through sendAndHide, which closes the dialog only when the hub
 * call does not throw. The four colour lists share one table of named colours, and m_okButtons
 * links each panel to the OK button that Enter presses.
 */
#include "graphs/gui/AnnotationEditor.h"

#include "graphs/core/GraphHub.h"
#include "platform/chart/ChartColor.h"
#include "common/GeneralUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Positions arrive in twips and are turned into pixels at a fixed 15 per pixel, whatever the
// screen.
constexpr int kTwipsPerPixel = 15;
// Minimum top in twips; by integer division it keeps the editor at least 3 pixels (50 / 15) down.
constexpr int kMinTopTwips = 50;

// A colour list entry: its caption, and the colour value stored as the item's data.
struct NamedColor
{
    const char *name;
    qint32 value;
};

// In the order of the lists; "Black" first, the colour a list falls back to.
constexpr NamedColor kColors[] = {
    {"Black", 0},          {"Red", 255},          {"Green", 65280},     {"Blue", 16711680},
    {"Cyan", 16776960},    {"Magenta", 16711935}, {"Yellow", 65535},    {"White", 16777215},
};

// The widgets that Tab reaches in a layout and in the layouts in it, in layout order.
void appendWidgets(const QLayout *layout, QList<QWidget *> &widgets)
{
    // Only widgets whose focus policy includes Tab are kept, so form labels drop out; nested
    // layouts such as the thickness row are walked in place.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() && (item->widget()->focusPolicy() & Qt::TabFocus))
            widgets << item->widget();
        else if (item->layout())
            appendWidgets(item->layout(), widgets);
    }
}

// A 14 by 14 icon filled with the colour and outlined in dark grey; the rectangle is shrunk by one
// pixel so its right and bottom edges fall inside the pixmap.
QIcon swatch(qint32 value)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(ChartColor::colorOfValue(value));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Shown when sending an edit throws anything.
const QString kNoChanges = QStringLiteral("Error : No changes made.");

} // namespace

// All five panels are built once, up front. Each keeps its own controls, so a panel holds its last
// values until setupEdit or setupEditTitle fills it again.
AnnotationEditor::AnnotationEditor(GraphHub &hub, UserInterface &ui, QWidget *mainWindow)
    : QDialog(mainWindow), m_hub(hub), m_ui(ui), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("AnnotationEditor"));
    setWindowTitle(QStringLiteral("Edit"));
    setModal(true);
    setSizeGripEnabled(false);

    m_txtEditText = textBox(QStringLiteral("txtEditText"));
    m_cboEditTextColors = colorList(QStringLiteral("cboEditTextColors"));
    auto *textForm = new QFormLayout;
    textForm->addRow(QStringLiteral("Text:"), m_txtEditText);
    textForm->addRow(QStringLiteral("Color:"), m_cboEditTextColors);
    m_textPanel = panel(QStringLiteral("fraText"), textForm,
                        buttonNamed(QStringLiteral("cmdOKeditText"), QStringLiteral("OK"), &AnnotationEditor::okText),
                        buttonNamed(QStringLiteral("cmdCancelEditText"), QStringLiteral("Cancel"), &AnnotationEditor::reject),
                        buttonNamed(QStringLiteral("cmdDeleteTextEdit"), QStringLiteral("Delete"), &AnnotationEditor::Delete));

    m_txtAxis = textBox(QStringLiteral("txtAxis"));
    m_cboAxis = colorList(QStringLiteral("cboAxis"));
    auto *axisForm = new QFormLayout;
    axisForm->addRow(QStringLiteral("Label:"), m_txtAxis);
    axisForm->addRow(QStringLiteral("Color:"), m_cboAxis);
    m_axisPanel = panel(QStringLiteral("fraAxis"), axisForm,
                        buttonNamed(QStringLiteral("cmdOkAxis"), QStringLiteral("OK"), &AnnotationEditor::okAxis),
                        buttonNamed(QStringLiteral("cmdCancelAxis"), QStringLiteral("Cancel"), &AnnotationEditor::reject));

    // The radio buttons' ids are the LineThickness values, so checkedId reads back a thickness
    // directly.
    m_thickness = new QButtonGroup(this);
    auto *thicknessRow = new QHBoxLayout;
    const struct
    {
        const char *name, *caption;
        LineThickness thickness;
    } radios[] = {{"radThin", "Thin", LineThickness::Thin},
                  {"radMedium", "Medium", LineThickness::Medium},
                  {"radThick", "Thick", LineThickness::Thick}};
    for (const auto &[name, caption, thickness] : radios) {
        auto *radio = new QRadioButton(QLatin1String(caption));
        radio->setObjectName(QLatin1String(name));
        m_thickness->addButton(radio, qint32(thickness));
        thicknessRow->addWidget(radio);
    }
    thicknessRow->addStretch();
    m_cboEditLineColors = colorList(QStringLiteral("cboEditLineColors"));
    auto *lineForm = new QFormLayout;
    lineForm->addRow(QStringLiteral("Thickness:"), thicknessRow);
    lineForm->addRow(QStringLiteral("Color:"), m_cboEditLineColors);
    m_linePanel = panel(QStringLiteral("fraLine"), lineForm,
                        buttonNamed(QStringLiteral("cmdOKeditLine"), QStringLiteral("OK"), &AnnotationEditor::okLine),
                        buttonNamed(QStringLiteral("cmdCancelLine"), QStringLiteral("Cancel"), &AnnotationEditor::reject),
                        buttonNamed(QStringLiteral("cmdDeleteLine"), QStringLiteral("Delete"), &AnnotationEditor::Delete));

    m_cboArrow = colorList(QStringLiteral("cboArrow"));
    auto *arrowForm = new QFormLayout;
    arrowForm->addRow(QStringLiteral("Color:"), m_cboArrow);
    m_arrowPanel = panel(QStringLiteral("fraArrow"), arrowForm,
                         buttonNamed(QStringLiteral("cmdOkArrow"), QStringLiteral("OK"), &AnnotationEditor::okArrow),
                         buttonNamed(QStringLiteral("cmdCancelArrow"), QStringLiteral("Cancel"), &AnnotationEditor::reject),
                         buttonNamed(QStringLiteral("cmdDeleteArrow"), QStringLiteral("Delete"), &AnnotationEditor::Delete));

    m_txtTitle = textBox(QStringLiteral("txtTitle"));
    m_chkBold = checkBox(QStringLiteral("chkBold"), QStringLiteral("Bold"));
    m_chkItalic = checkBox(QStringLiteral("chkItalic"), QStringLiteral("Italic"));
    m_chkUnderline = checkBox(QStringLiteral("chkUnderline"), QStringLiteral("Underline"));
    auto *styleRow = new QHBoxLayout;
    for (QCheckBox *box : {m_chkBold, m_chkItalic, m_chkUnderline})
        styleRow->addWidget(box);
    styleRow->addStretch();
    auto *titleForm = new QFormLayout;
    titleForm->addRow(QStringLiteral("Title:"), m_txtTitle);
    // An empty label lines the style boxes up under the title box.
    titleForm->addRow(QString(), styleRow);
    m_titlePanel = panel(QStringLiteral("fraTitle"), titleForm,
                         buttonNamed(QStringLiteral("cmdOkEditTitle"), QStringLiteral("OK"), &AnnotationEditor::okTitle),
                         buttonNamed(QStringLiteral("cmdCancelText"), QStringLiteral("Cancel"), &AnnotationEditor::reject));

    auto *panels = new QVBoxLayout(this);
    for (QWidget *panel : {m_textPanel, m_axisPanel, m_linePanel, m_arrowPanel, m_titlePanel}) {
        panels->addWidget(panel);
        panel->hide();
    }
    // The dialog takes the size of the one panel shown.
    panels->setSizeConstraint(QLayout::SetFixedSize);
    // No colour in the table is -1, so the text, axis and line lists start on Black and the arrow
    // list starts with nothing selected.
    resetColorLists(-1);
}

// Stacks the fields above a button row, chains Tab through the panel's focusable widgets, and
// records which OK belongs to the panel for showPanel.
QWidget *AnnotationEditor::panel(const QString &name, QFormLayout *fields, QPushButton *ok, QPushButton *cancel,
                               QPushButton *deleteButton)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(name);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(fields);
    column->addSpacing(6);
    // Delete stands apart from the two that close without harm.
    auto *buttons = new QHBoxLayout;
    if (deleteButton)
        buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    // Tab goes as the eye reads, whatever order the controls were made in.
    QList<QWidget *> order;
    appendWidgets(column, order);
    // Each widget is chained after the one before it: the fields, then Delete, OK and Cancel.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_okButtons.insert(panel, ok);
    return panel;
}

QLineEdit *AnnotationEditor::textBox(const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    // About 40 average characters wide.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 40);
    return box;
}

QComboBox *AnnotationEditor::colorList(const QString &name)
{
    auto *list = new QComboBox(this);
    list->setObjectName(name);
    for (const NamedColor &color : kColors)
        list->addItem(swatch(color.value), QLatin1String(color.name), color.value);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QCheckBox *AnnotationEditor::checkBox(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(name);
    return box;
}

QPushButton *AnnotationEditor::buttonNamed(const QString &name, const QString &caption, void (AnnotationEditor::*action)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

// Picks the panel for the edit's type and fills it; for Arrow only the colour is set. m_opened is
// stored only after the switch, so a type with no panel leaves the editor and its last edit as
// they were.
void AnnotationEditor::setupEdit(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    QWidget *panel = nullptr;
    QString caption;
    switch (edit.type) {
    case AnnotationEditType::Text:
        panel = m_textPanel;
        caption = QStringLiteral("Edit Text");
        m_txtEditText->setText(edit.text);
        break;
    case AnnotationEditType::XAxisLabel:
    case AnnotationEditType::YAxisLabel:
        panel = m_axisPanel;
        caption = edit.type == AnnotationEditType::XAxisLabel ? QStringLiteral("Edit X Axis")
                                                               : QStringLiteral("Edit Y Axis");
        m_txtAxis->setText(edit.text);
        break;
    case AnnotationEditType::LineStart:
    case AnnotationEditType::LineEnd: {
        panel = m_linePanel;
        caption = QStringLiteral("Edit Line");
        // An exclusive group cannot be emptied while it is exclusive.
        m_thickness->setExclusive(false);
        // A thickness that no radio carries leaves all three unchecked, which chosenThickness
        // reads as LineThickness::None.
        for (QAbstractButton *radio : m_thickness->buttons())
            radio->setChecked(m_thickness->id(radio) == qint32(edit.thickness));
        m_thickness->setExclusive(true);
        break;
    }
    case AnnotationEditType::Arrow:
        panel = m_arrowPanel;
        caption = QStringLiteral("Edit Arrow");
        break;
    default:
        return;
    }
    m_opened = edit;
    // Every panel's colour list is set, not only the list of the panel shown.
    resetColorLists(edit.color);
    showPanel(panel, caption);
    showAt(xPos, yPos);
}

// Only MainTitle and SubTitle open the title panel; any other type returns without showing
// anything. The title panel has no colour list, so the colour lists are left as they were.
void AnnotationEditor::setupEditTitle(const AnnotationEdit &edit, qint32 xPos, qint32 yPos)
{
    if (edit.type != AnnotationEditType::MainTitle && edit.type != AnnotationEditType::SubTitle)
        return;
    m_opened = edit;
    m_txtTitle->setText(edit.text);
    m_chkBold->setChecked(edit.bold);
    m_chkItalic->setChecked(edit.italic);
    m_chkUnderline->setChecked(edit.underlined);
    showPanel(m_titlePanel, edit.type == AnnotationEditType::MainTitle ? QStringLiteral("Edit Main Title")
                                                                       : QStringLiteral("Edit Sub Title"));
    showAt(xPos, yPos);
}

// Hides without a result and marks the editor as not loaded; showEvent sets the flag again on the
// next show.
void AnnotationEditor::unload()
{
    hide();
    m_loaded = false;
}

void AnnotationEditor::showEvent(QShowEvent *event)
{
    m_loaded = true;
    QDialog::showEvent(event);
}

// Shows only the given panel and makes its OK the default button. Focus goes to the panel's text
// box with its text selected, or to its colour list when it has no text box (line and arrow). The
// dialog then shrinks to fit that panel.
void AnnotationEditor::showPanel(QWidget *panel, const QString &caption)
{
    for (QWidget *each : {m_textPanel, m_axisPanel, m_linePanel, m_arrowPanel, m_titlePanel})
        each->setVisible(each == panel);
    setWindowTitle(caption);
    // Enter confirms the panel shown.
    m_okButtons.value(panel)->setDefault(true);
    if (auto *first = panel->findChild<QLineEdit *>()) {
        first->setFocus();
        first->selectAll();
    } else if (auto *list = panel->findChild<QComboBox *>()) {
        list->setFocus();
    }
    adjustSize();
}

// Turns the twip offsets into a global pixel position. x is the main window's left plus xPos / 15.
// For y, the window top is converted to twips, yPos is added, the sum is raised to at least 50 and
// then divided by 15. With the window at (200, 100) and a click at (1500, 300) twips, the editor
// goes to (300, 120).
void AnnotationEditor::showAt(qint32 xPos, qint32 yPos)
{
    // The openers measure from the main window's inside corner, so a click's place is where the editor opens.
    const QPoint main = m_mainWindow ? m_mainWindow->geometry().topLeft() : QPoint();
    int left = main.x() + xPos / kTwipsPerPixel;
    int top = std::max(kMinTopTwips, main.y() * kTwipsPerPixel + yPos) / kTwipsPerPixel;
    // A click near the screen's edge must not put the buttons out of reach.
    const QScreen *screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = m_mainWindow ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Clamps the position so the whole dialog lies in the screen's available area; right() + 1
        // is the first column past the area. When the dialog is wider than the area, the left edge
        // wins.
        left = std::max(area.left(), std::min(left, area.right() + 1 - width()));
        top = std::max(area.top(), std::min(top, area.bottom() + 1 - height()));
    }
    move(left, std::max(top, kMinTopTwips / kTwipsPerPixel));
    show();
    raise();
    activateWindow();
}

// Finds the colour's place in the table, or -1 when it is not there. For an unknown colour, the
// text, axis and line lists then show Black, so OK would send Black. The arrow list shows no
// selection instead, so selectedColor keeps the opened colour.
void AnnotationEditor::resetColorLists(qint32 color)
{
    const auto known = std::find_if(std::cbegin(kColors), std::cend(kColors),
                                    [color](const NamedColor &c) { return c.value == color; });
    const int index = known == std::cend(kColors) ? -1 : int(known - std::cbegin(kColors));
    for (QComboBox *list : {m_cboEditTextColors, m_cboAxis, m_cboEditLineColors})
        list->setCurrentIndex(std::max(index, 0));
    m_cboArrow->setCurrentIndex(index);
}

qint32 AnnotationEditor::selectedColor(const QComboBox *list) const
{
    // An arrow of a colour not in the list keeps it unless another is chosen.
    return list->currentIndex() < 0 ? m_opened.color : list->currentData().toInt();
}

LineThickness AnnotationEditor::chosenThickness() const
{
    // checkedId is -1 when no radio is checked.
    const int id = m_thickness->checkedId();
    return id < 0 ? LineThickness::None : LineThickness(id);
}

// send builds and passes one edit. Any exception it throws leaves the dialog open with kNoChanges
// shown; only a completed send accepts, which hides the dialog.
template <typename Send>
void AnnotationEditor::sendAndHide(Send send)
{
    try {
        send();
    } catch (...) {
        showMessage(m_ui, kNoChanges);
        return;
    }
    accept();
}

// The opened number and thickness are kept; only the text and colour come from the controls.
void AnnotationEditor::okText()
{
    sendAndHide([this] {
        m_hub.editCurGraph({.type = AnnotationEditType::Text,
                            .number = m_opened.number,
                            .text = m_txtEditText->text(),
                            .color = selectedColor(m_cboEditTextColors),
                            .thickness = m_opened.thickness});
    });
}

// m_opened.type carries whether the X or the Y axis label is being edited.
void AnnotationEditor::okAxis()
{
    sendAndHide([this] {
        m_hub.editCurGraph({.type = m_opened.type,
                            .number = m_opened.number,
                            .text = m_txtAxis->text(),
                            .color = selectedColor(m_cboAxis),
                            .thickness = m_opened.thickness});
    });
}

// Keeps the opened type (LineStart or LineEnd) and the opened text; thickness and colour come from
// the panel.
void AnnotationEditor::okLine()
{
    sendAndHide([this] {
        m_hub.editCurGraph({.type = m_opened.type,
                            .number = m_opened.number,
                            .text = m_opened.text,
                            .color = selectedColor(m_cboEditLineColors),
                            .thickness = chosenThickness()});
    });
}

// Only type, number and colour are set; the other fields take their defaults.
void AnnotationEditor::okArrow()
{
    sendAndHide([this] {
        m_hub.editCurGraph(
            {.type = AnnotationEditType::Arrow, .number = m_opened.number, .color = selectedColor(m_cboArrow)});
    });
}

// Goes through editCurGraphTitle with the opened type and the title panel's text and styles; no
// number is sent.
void AnnotationEditor::okTitle()
{
    sendAndHide([this] {
        m_hub.editCurGraphTitle({.type = m_opened.type,
                                 .text = m_txtTitle->text(),
                                 .bold = m_chkBold->isChecked(),
                                 .italic = m_chkItalic->isChecked(),
                                 .underlined = m_chkUnderline->isChecked()});
    });
}

// Sends everything as it was opened, with only the type replaced by Delete; changes made in the
// panel are not sent.
void AnnotationEditor::Delete()
{
    sendAndHide([this] {
        m_hub.editCurGraph({.type = AnnotationEditType::Delete,
                            .number = m_opened.number,
                            .text = m_opened.text,
                            .color = m_opened.color,
                            .thickness = m_opened.thickness});
    });
}
