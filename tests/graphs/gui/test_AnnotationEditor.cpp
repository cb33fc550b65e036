/*
 * Tests the annotation editor dialog opened through the graph hub: for text, axis labels, lines,
 * arrows and titles, it checks the caption and panel shown, what the OK, Delete and Cancel buttons
 * send to the current graph's view, how colours are chosen from the lists, the message shown when
 * the view throws, the keys that confirm or cancel, and where the dialog opens. The fixture
 * installs the dialogs and the seam, opens a hand-made set and makes graph 1 of set 1 current.
 * That graph's view writes edits and titles into separate lists, or throws while told to fail.
 */
#include "graphs/core/HubFixture.h"
#include "graphs/gui/GraphDialogs.h"
#include "graphs/gui/AnnotationEditor.h"
#include "shell/gui/GraphWindowsSeam.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <optional>
#include <ostream>

using namespace hubtest;

// googletest calls this to print an AnnotationEdit when a comparison of edits fails, giving every
// field and style flag.
void PrintTo(const AnnotationEdit &e, std::ostream *os)
{
    *os << "{type " << qint32(e.type) << " nr " << e.number << " '" << e.text.toStdString() << "' color " << e.color
        << " thickness " << qint32(e.thickness) << " at " << e.x1 << ',' << e.y1 << ',' << e.x2 << ',' << e.y2
        << (e.bold ? " bold" : "") << (e.italic ? " italic" : "") << (e.underlined ? " underlined" : "") << '}';
}

namespace {

// The message expected once for each edit that fails.
const QString kNoChanges = "Error : No changes made.";

// Which exception the recording view throws, if any.
enum class Failure { None, KvError, StdException };

using Edits = std::vector<AnnotationEdit>;

// A headless graph window that writes down every edit it is given, titles
// apart, and fails them while told to.
class EditRecordingView : public HeadlessGraphView
{
public:
    // Holds references into the fixture, so a change to failure takes effect on the next edit; the
    // fixture must outlive the view.
    EditRecordingView(GraphHub &hub, Edits &edits, Edits &titles, const Failure &failure)
        : HeadlessGraphView(hub), m_edits(edits), m_titles(titles), m_failure(failure)
    {
    }

    void processEdit(const AnnotationEdit &edit) override
    {
        // Throws before recording, so a failed edit leaves nothing in the lists.
        Fail();
        m_edits.push_back(edit);
    }
    void processEditTitle(const AnnotationEdit &edit) override
    {
        Fail();
        m_titles.push_back(edit);
    }

private:
    void Fail() const
    {
        if (m_failure == Failure::KvError)
            throw KvError(3250, "The chart refused", "test");
        if (m_failure == Failure::StdException)
            throw std::runtime_error("out of memory");
    }

    Edits &m_edits;
    Edits &m_titles;
    const Failure &m_failure;
};

// The dialogs installed the way the shell installs them, opened through the
// hub over one data set whose graph window records the edits.
class GraphEditor : public ::testing::Test
{
protected:
    GraphEditor()
    {
        GraphWindows windows;
        // Every view the hub makes records into this fixture's lists.
        windows.makeView = [this](GraphHub &h) {
            return std::make_unique<EditRecordingView>(h, edits, titles, failure);
        };
        installGraphDialogs(windows, dialogs);
        // Installed after the dialogs, and removed again with an empty set of windows in the
        // destructor.
        seam.install(windows);
        main.setGeometry(100, 80, 700, 500);
        // Five codes are enough for a graph that can be edited.
        EXPECT_TRUE(hub.OpenDataSet(writeHandMadeSet(dir, {500, 510, 520, 530, 540}), true));
        hub.setCurrentGraph(1, 1);
    }
    ~GraphEditor() override
    {
        // Closes the sets, and with them the views that hold references to the lists, while every
        // member is still alive.
        hub.closeAllDataSets();
        seam.install({});
    }

    // The place the opener found the annotation at never comes back with the edit.
    void edit(AnnotationEdit opened, qint32 xPos = 0, qint32 yPos = 0)
    {
        // Any place the opener holds is overwritten with nonzero numbers, so an expected edit with
        // default coordinates proves they are dropped.
        opened.x1 = 1.5;
        opened.y1 = 2.5;
        opened.x2 = 3.5;
        opened.y2 = 4.5;
        hub.openEditDialog(opened, xPos, yPos);
    }

public:
    // The cases' changes call these.
    template <typename W>
    W *find(const QString &name) const
    {
        // Looks up a child of the editor by its object name, failing the test when there is none.
        W *widget = editor().findChild<W *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void click(const QString &name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void choose(const QString &list, const QString &color) { find<QComboBox>(list)->setCurrentText(color); }
    QString chosen(const QString &list) const { return find<QComboBox>(list)->currentText(); }
    QString shownPanel() const
    {
        QStringList shown;
        // Lists every visible frame; each case expects exactly one.
        for (const char *panel : {"fraText", "fraAxis", "fraLine", "fraArrow", "fraTitle"}) {
            if (find<QWidget>(panel)->isVisible())
                shown << panel;
        }
        return shown.join(',');
    }
    AnnotationEditor &editor() const { return dialogs.editor(); }

protected:
    TempDir dir;
    RecordingUserInterface ui;
    Edits edits;
    Edits titles;
    Failure failure = Failure::None;
    GraphWindowsSeam seam;
    // Declared after seam, so the seam exists when the hub takes its factory and its points box;
    // dialogs comes after both hub and main.
    GraphHub hub{ui, seam.factory(), &seam, seam.PointsBox()};
    QWidget main;
    GraphDialogs dialogs{hub, ui, &main};
};

// A case: the annotation opened, the caption and panel expected, an optional change, the button
// clicked, and the edit expected, with nullopt when none may be sent.
struct EditCase
{
    const char *name;
    AnnotationEdit opened;
    QString caption, panel;
    std::function<void(GraphEditor &)> change;
    QString button;
    std::optional<AnnotationEdit> sent;
};

} // namespace

TEST_F(GraphEditor, EachPanelSendsItsEditToTheCurrentGraph)
{
    using enum AnnotationEditType;
    const auto typeText = [](const QString &box, const QString &text) {
        return [=](GraphEditor &t) { t.find<QLineEdit>(box)->setText(text); };
    };
    // Delete sends the opened annotation as it was, ignoring anything typed or clicked; Cancel
    // sends nothing.
    const std::vector<EditCase> cases = {
        {"text", {.type = Text, .number = 7, .text = "New Text"}, "Edit Text", "fraText",
         [&](GraphEditor &t) {
             typeText("txtEditText", "Peak")(t);
             t.choose("cboEditTextColors", "Blue");
         },
         "cmdOKeditText", AnnotationEdit{.type = Text, .number = 7, .text = "Peak", .color = 16711680}},
        {"text deleted", {.type = Text, .number = 7, .text = "Peak", .color = 65280}, "Edit Text", "fraText",
         typeText("txtEditText", "typed, not sent"), "cmdDeleteTextEdit",
         AnnotationEdit{.type = Delete, .number = 7, .text = "Peak", .color = 65280}},
        {"text cancelled", {.type = Text, .number = 7, .text = "Peak"}, "Edit Text", "fraText",
         typeText("txtEditText", "gone"), "cmdCancelEditText", std::nullopt},
        {"X label", {.type = XAxisLabel, .text = "Time", .color = 255}, "Edit X Axis", "fraAxis",
         typeText("txtAxis", "Time (ms)"), "cmdOkAxis",
         AnnotationEdit{.type = XAxisLabel, .text = "Time (ms)", .color = 255}},
        {"Y label", {.type = YAxisLabel, .text = "Distance"}, "Edit Y Axis", "fraAxis",
         [](GraphEditor &t) { t.choose("cboAxis", "Green"); }, "cmdOkAxis",
         AnnotationEdit{.type = YAxisLabel, .text = "Distance", .color = 65280}},
        {"Y label cancelled", {.type = YAxisLabel, .text = "Distance"}, "Edit Y Axis", "fraAxis",
         typeText("txtAxis", "m"), "cmdCancelAxis", std::nullopt},
        {"line made thick and yellow",
         {.type = LineStart, .number = 3, .color = 255, .thickness = LineThickness::Medium}, "Edit Line", "fraLine",
         [](GraphEditor &t) {
             t.click("radThick");
             t.choose("cboEditLineColors", "Yellow");
         },
         "cmdOKeditLine",
         AnnotationEdit{.type = LineStart, .number = 3, .color = 65535, .thickness = LineThickness::Thick}},
        {"line from its end keeps its thickness",
         {.type = LineEnd, .number = 4, .color = 255, .thickness = LineThickness::Thin}, "Edit Line", "fraLine",
         nullptr, "cmdOKeditLine",
         AnnotationEdit{.type = LineEnd, .number = 4, .color = 255, .thickness = LineThickness::Thin}},
        {"line of no known thickness", {.type = LineStart, .number = 3, .color = 255}, "Edit Line", "fraLine",
         nullptr, "cmdOKeditLine", AnnotationEdit{.type = LineStart, .number = 3, .color = 255}},
        {"line deleted", {.type = LineEnd, .number = 4, .color = 255, .thickness = LineThickness::Thick},
         "Edit Line", "fraLine", [](GraphEditor &t) { t.click("radThin"); }, "cmdDeleteLine",
         AnnotationEdit{.type = Delete, .number = 4, .color = 255, .thickness = LineThickness::Thick}},
        {"line cancelled", {.type = LineStart, .number = 3, .color = 255, .thickness = LineThickness::Medium},
         "Edit Line", "fraLine", nullptr, "cmdCancelLine", std::nullopt},
        {"arrow", {.type = Arrow, .number = 9, .color = 255}, "Edit Arrow", "fraArrow",
         [](GraphEditor &t) { t.choose("cboArrow", "Magenta"); }, "cmdOkArrow",
         AnnotationEdit{.type = Arrow, .number = 9, .color = 16711935}},
        {"arrow deleted", {.type = Arrow, .number = 9, .color = 16777215}, "Edit Arrow", "fraArrow", nullptr,
         "cmdDeleteArrow", AnnotationEdit{.type = Delete, .number = 9, .color = 16777215}},
        {"arrow cancelled", {.type = Arrow, .number = 9, .color = 255}, "Edit Arrow", "fraArrow", nullptr,
         "cmdCancelArrow", std::nullopt},
    };
    // The same editor is reused from case to case; only the recorded edits are cleared.
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        edits.clear();
        edit(c.opened);
        ASSERT_TRUE(editor().isVisible());
        EXPECT_EQ(editor().windowTitle(), c.caption);
        EXPECT_EQ(shownPanel(), c.panel);
        if (c.change)
            c.change(*this);
        click(c.button);
        EXPECT_FALSE(editor().isVisible());
        EXPECT_EQ(edits, c.sent ? Edits{*c.sent} : Edits{});
    }
    // None of these panels sends a title or shows a message.
    EXPECT_TRUE(titles.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GraphEditor, TitlesKeepTheirStyleUnlessChanged)
{
    using enum AnnotationEditType;
    // The check boxes start from the opened title's style.
    hub.openEditTitleDialog({.type = MainTitle, .text = "Shot 6", .bold = true, .underlined = true}, 0, 0);
    EXPECT_EQ(editor().windowTitle(), "Edit Main Title");
    EXPECT_EQ(shownPanel(), "fraTitle");
    EXPECT_EQ(find<QLineEdit>("txtTitle")->text(), "Shot 6");
    EXPECT_TRUE(find<QCheckBox>("chkBold")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("chkItalic")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("chkUnderline")->isChecked());
    // Clicks toggle, turning italic on and bold off.
    click("chkItalic");
    click("chkBold");
    find<QLineEdit>("txtTitle")->setText("Shot 6, hole 3");
    click("cmdOkEditTitle");
    EXPECT_FALSE(editor().isVisible());

    hub.openEditTitleDialog({.type = SubTitle, .text = "Sub"}, 0, 0);
    EXPECT_EQ(editor().windowTitle(), "Edit Sub Title");
    // A title confirmed unchanged is still sent.
    click("cmdOkEditTitle");
    hub.openEditTitleDialog({.type = SubTitle, .text = "Sub", .bold = true, .italic = true, .underlined = true},
                            0, 0);
    // The title panel's cancel button sends nothing.
    click("cmdCancelText");
    EXPECT_EQ(titles, (Edits{{.type = MainTitle, .text = "Shot 6, hole 3", .italic = true, .underlined = true},
                             {.type = SubTitle, .text = "Sub"}}));
    EXPECT_TRUE(edits.empty());
}

TEST_F(GraphEditor, ColourNotInTheListShowsBlackAndKeepsTheArrowsOwn)
{
    using enum AnnotationEditType;
    const QStringList lists = {"cboEditTextColors", "cboAxis", "cboEditLineColors", "cboArrow"};
    // 16711680 is Blue, so every list shows Blue.
    edit({.type = Arrow, .number = 2, .color = 16711680});
    for (const QString &list : lists)
        EXPECT_EQ(chosen(list), "Blue") << list.toStdString();
    click("cmdCancelArrow");

    // What the last annotation chose does not carry over to one of an odd colour.
    edit({.type = Arrow, .number = 5, .color = 0x123456});
    EXPECT_EQ(chosen("cboEditTextColors"), "Black");
    EXPECT_EQ(chosen("cboAxis"), "Black");
    EXPECT_EQ(chosen("cboEditLineColors"), "Black");
    // The arrow list shows no entry at all, and OK sends the arrow's own colour.
    EXPECT_EQ(find<QComboBox>("cboArrow")->currentIndex(), -1);
    click("cmdOkArrow");
    EXPECT_EQ(edits, (Edits{{.type = Arrow, .number = 5, .color = 0x123456}}));

    // Each entry carries its 24-bit value, red in the lowest byte.
    const QComboBox *list = find<QComboBox>("cboEditLineColors");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i) + '=' + QString::number(list->itemData(i).toInt());
    EXPECT_EQ(entries, QStringList({"Black=0", "Red=255", "Green=65280", "Blue=16711680", "Cyan=16776960",
                                    "Magenta=16711935", "Yellow=65535", "White=16777215"}));
}

// For each kind of exception, every confirm or delete shows one message and leaves the editor
// open; only Cancel closes it.
TEST_F(GraphEditor, FailedEditShowsOneMessageAndLeavesTheEditorOpen)
{
    using enum AnnotationEditType;
    for (const Failure kind : {Failure::KvError, Failure::StdException}) {
        ui.messages.clear();
        failure = kind;
        edit({.type = Text, .number = 3, .text = "Peak"});
        click("cmdOKeditText");
        EXPECT_TRUE(editor().isVisible());
        click("cmdDeleteTextEdit");
        EXPECT_TRUE(editor().isVisible());
        click("cmdCancelEditText");
        hub.openEditTitleDialog({.type = MainTitle, .text = "Shot"}, 0, 0);
        click("cmdOkEditTitle");
        EXPECT_TRUE(editor().isVisible());
        // Three messages: text OK, text Delete, title OK.
        EXPECT_EQ(ui.messageTexts(), QStringList({kNoChanges, kNoChanges, kNoChanges}));
        EXPECT_EQ(ui.messages.front().title, "  Message");

        failure = Failure::None;
        // With failure cleared, the title dialog still open sends its title, so each round adds
        // one title.
        click("cmdOkEditTitle");
        EXPECT_FALSE(editor().isVisible());
    }
    EXPECT_EQ(titles, (Edits{{.type = MainTitle, .text = "Shot"}, {.type = MainTitle, .text = "Shot"}}));
    EXPECT_TRUE(edits.empty());

    // With no data set open there is no current graph to edit.
    hub.closeAllDataSets();
    ui.messages.clear();
    edit({.type = Arrow, .number = 1, .color = 255});
    click("cmdOkArrow");
    EXPECT_EQ(ui.messageTexts(), QStringList({kNoChanges}));
    EXPECT_TRUE(editor().isVisible());
}

// The dialog is modal and opens with its text selected, so typing replaces it: "Crack", not "New
// TextCrack".
TEST_F(GraphEditor, EnterConfirmsThePanelShownAndEscapeCancels)
{
    using enum AnnotationEditType;
    edit({.type = Text, .number = 3, .text = "New Text"});
    EXPECT_TRUE(editor().isModal());
    EXPECT_EQ(find<QLineEdit>("txtEditText")->selectedText(), "New Text");
    QTest::keyClick(find<QLineEdit>("txtEditText"), Qt::Key_Escape);
    EXPECT_FALSE(editor().isVisible());

    edit({.type = LineStart, .number = 4, .color = 255, .thickness = LineThickness::Thin});
    // Return on the dialog confirms the line panel shown.
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_FALSE(editor().isVisible());

    edit({.type = Text, .number = 3, .text = "New Text"});
    QTest::keyClicks(find<QLineEdit>("txtEditText"), "Crack");
    QTest::keyClick(find<QLineEdit>("txtEditText"), Qt::Key_Enter);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(edits, (Edits{{.type = LineStart, .number = 4, .color = 255, .thickness = LineThickness::Thin},
                            {.type = Text, .number = 3, .text = "Crack"}}));
}

// Positions are in twips, 15 to a pixel: 1500 and 750 give 100 and 50 pixels, added to the main
// window's corner at 100, 80.
TEST_F(GraphEditor, OpensAtItsPlaceFromTheMainWindowsCorner)
{
    using enum AnnotationEditType;
    edit({.type = Text, .number = 3, .text = "New Text"}, 1500, 750);
    EXPECT_EQ(editor().pos(), QPoint(100 + 100, 80 + 50));
    click("cmdCancelEditText");

    // Measured from the inside corner, never above a top of 50 twips.
    main.move(0, 0);
    hub.openEditTitleDialog({.type = SubTitle, .text = "Sub"}, 300, -3000);
    // 300 twips give 20 pixels; the y of -3000 is raised to 50 twips, and 50 / 15 gives 3 pixels.
    EXPECT_EQ(editor().pos(), QPoint(main.geometry().x() + 20, 50 / 15));
}
