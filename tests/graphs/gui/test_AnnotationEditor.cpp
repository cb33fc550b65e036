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

using namespace hubtest;

namespace {

const QString kNoChanges = "Error : No changes made.";

enum class Failure { None, KvError, StdException };

// A headless graph window that writes down every edit it is given, one line
// each, and fails them while told to.
class EditRecordingView : public HeadlessGraphView
{
public:
    EditRecordingView(GraphHub &hub, QStringList &edits, const Failure &failure)
        : HeadlessGraphView(hub), m_edits(edits), m_failure(failure)
    {
    }

    void ProcessEdit(qint32 editType, qint32 annotNr, const QString &text, qint32 color, qint32 code, double,
                     double, double, double) override
    {
        Fail();
        m_edits << QStringLiteral("%1 nr %2 '%3' color %4 code %5")
                       .arg(editType)
                       .arg(annotNr)
                       .arg(text)
                       .arg(color)
                       .arg(code);
    }
    void ProcessEditTitle(qint32 editType, const QString &text, bool bold, bool italic, bool underlined) override
    {
        Fail();
        m_edits << QStringLiteral("title %1 '%2'%3%4%5")
                       .arg(editType)
                       .arg(text, bold ? " bold" : "", italic ? " italic" : "", underlined ? " underlined" : "");
    }

private:
    void Fail() const
    {
        if (m_failure == Failure::KvError)
            throw KvError(3250, "The chart refused", "test");
        if (m_failure == Failure::StdException)
            throw std::runtime_error("out of memory");
    }

    QStringList &m_edits;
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
        windows.makeView = [this](GraphHub &h) { return std::make_unique<EditRecordingView>(h, edits, failure); };
        InstallGraphDialogs(windows, dialogs);
        seam.Install(windows);
        main.setGeometry(100, 80, 700, 500);
        EXPECT_TRUE(hub.OpenDataSet(writeHandMadeSet(dir, {500, 510, 520, 530, 540}), true));
        hub.SetCurrentGraph(1, 1);
    }
    ~GraphEditor() override
    {
        hub.CloseAllDataSets();
        seam.Install({});
    }

    void edit(qint32 type, qint32 nr, const QString &text, qint32 color, qint32 code, qint32 xPos = 0,
              qint32 yPos = 0)
    {
        hub.OpenEditDialog(type, nr, text, color, code, 1.5, 2.5, 3.5, 4.5, xPos, yPos);
    }

public:
    // The cases' changes call these.
    template <typename W>
    W *find(const QString &name) const
    {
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
        for (const char *panel : {"fraText", "fraAxis", "fraLine", "fraArrow", "fraTitle"}) {
            if (find<QWidget>(panel)->isVisible())
                shown << panel;
        }
        return shown.join(',');
    }
    AnnotationEditor &editor() const { return dialogs.Editor(); }

protected:
    TempDir dir;
    RecordingUserInterface ui;
    QStringList edits;
    Failure failure = Failure::None;
    GraphWindowsSeam seam;
    GraphHub hub{ui, seam.Factory(), &seam, seam.PointsBox()};
    QWidget main;
    GraphDialogs dialogs{hub, ui, &main};
};

struct EditCase
{
    const char *name;
    qint32 type, nr;
    QString text;
    qint32 color, code;
    QString caption, panel;
    std::function<void(GraphEditor &)> change;
    QString button;
    QString sent; // empty: nothing sent
};

} // namespace

TEST_F(GraphEditor, EachPanelSendsItsEditToTheCurrentGraph)
{
    const auto typeText = [](const QString &box, const QString &text) {
        return [=](GraphEditor &t) { t.find<QLineEdit>(box)->setText(text); };
    };
    const std::vector<EditCase> cases = {
        {"text", 1, 7, "New Text", 0, 0, "Edit Text", "fraText",
         [&](GraphEditor &t) {
             typeText("txtEditText", "Peak")(t);
             t.choose("cboEditTextColors", "Blue");
         },
         "cmdOKeditText", "1 nr 7 'Peak' color 16711680 code 0"},
        {"text deleted", 1, 7, "Peak", 65280, 0, "Edit Text", "fraText", typeText("txtEditText", "typed, not sent"),
         "cmdDeleteTextEdit", "101 nr 7 'Peak' color 65280 code 0"},
        {"text cancelled", 1, 7, "Peak", 0, 0, "Edit Text", "fraText", typeText("txtEditText", "gone"),
         "cmdCancelEditText", ""},
        {"X label", 4, 0, "Time", 255, 0, "Edit X Axis", "fraAxis", typeText("txtAxis", "Time (ms)"), "cmdOkAxis",
         "4 nr 0 'Time (ms)' color 255 code 0"},
        {"Y label", 5, 0, "Distance", 0, 0, "Edit Y Axis", "fraAxis",
         [](GraphEditor &t) { t.choose("cboAxis", "Green"); }, "cmdOkAxis", "5 nr 0 'Distance' color 65280 code 0"},
        {"Y label cancelled", 5, 0, "Distance", 0, 0, "Edit Y Axis", "fraAxis", typeText("txtAxis", "m"),
         "cmdCancelAxis", ""},
        {"line made thick and yellow", 11, 3, "", 255, 14, "Edit Line", "fraLine",
         [](GraphEditor &t) {
             t.click("radThick");
             t.choose("cboEditLineColors", "Yellow");
         },
         "cmdOKeditLine", "11 nr 3 '' color 65535 code 15"},
        {"line from its end keeps its thickness", 12, 4, "", 255, 13, "Edit Line", "fraLine", nullptr,
         "cmdOKeditLine", "12 nr 4 '' color 255 code 13"},
        {"line of no known thickness", 11, 3, "", 255, 0, "Edit Line", "fraLine", nullptr, "cmdOKeditLine",
         "11 nr 3 '' color 255 code 0"},
        {"line deleted", 12, 4, "", 255, 15, "Edit Line", "fraLine", [](GraphEditor &t) { t.click("radThin"); },
         "cmdDeleteLine", "101 nr 4 '' color 255 code 15"},
        {"line cancelled", 11, 3, "", 255, 14, "Edit Line", "fraLine", nullptr, "cmdCancelLine", ""},
        {"arrow", 16, 9, "", 255, 0, "Edit Arrow", "fraArrow",
         [](GraphEditor &t) { t.choose("cboArrow", "Magenta"); }, "cmdOkArrow", "16 nr 9 '' color 16711935 code 0"},
        {"arrow deleted", 16, 9, "", 16777215, 0, "Edit Arrow", "fraArrow", nullptr, "cmdDeleteArrow",
         "101 nr 9 '' color 16777215 code 0"},
        {"arrow cancelled", 16, 9, "", 255, 0, "Edit Arrow", "fraArrow", nullptr, "cmdCancelArrow", ""},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        edits.clear();
        edit(c.type, c.nr, c.text, c.color, c.code);
        ASSERT_TRUE(editor().isVisible());
        EXPECT_EQ(editor().windowTitle(), c.caption);
        EXPECT_EQ(shownPanel(), c.panel);
        if (c.change)
            c.change(*this);
        click(c.button);
        EXPECT_FALSE(editor().isVisible());
        EXPECT_EQ(edits, c.sent.isEmpty() ? QStringList() : QStringList{c.sent});
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GraphEditor, TitlesKeepTheirStyleUnlessChanged)
{
    hub.OpenEditTitleDialog(7, "Shot 6", true, false, true, 0, 0);
    EXPECT_EQ(editor().windowTitle(), "Edit Main Title");
    EXPECT_EQ(shownPanel(), "fraTitle");
    EXPECT_EQ(find<QLineEdit>("txtTitle")->text(), "Shot 6");
    EXPECT_TRUE(find<QCheckBox>("chkBold")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("chkItalic")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("chkUnderline")->isChecked());
    click("chkItalic");
    click("chkBold");
    find<QLineEdit>("txtTitle")->setText("Shot 6, hole 3");
    click("cmdOkEditTitle");
    EXPECT_FALSE(editor().isVisible());

    hub.OpenEditTitleDialog(8, "Sub", false, false, false, 0, 0);
    EXPECT_EQ(editor().windowTitle(), "Edit Sub Title");
    click("cmdOkEditTitle");
    hub.OpenEditTitleDialog(8, "Sub", true, true, true, 0, 0);
    click("cmdCancelText");
    EXPECT_EQ(edits, QStringList({"title 7 'Shot 6, hole 3' italic underlined", "title 8 'Sub'"}));
}

TEST_F(GraphEditor, ColourNotInTheListShowsBlackAndKeepsTheArrowsOwn)
{
    const QStringList lists = {"cboEditTextColors", "cboAxis", "cboEditLineColors", "cboArrow"};
    edit(16, 2, "", 16711680, 0);
    for (const QString &list : lists)
        EXPECT_EQ(chosen(list), "Blue") << list.toStdString();
    click("cmdCancelArrow");

    // What the last annotation chose does not carry over to one of an odd colour.
    edit(16, 5, "", 0x123456, 0);
    EXPECT_EQ(chosen("cboEditTextColors"), "Black");
    EXPECT_EQ(chosen("cboAxis"), "Black");
    EXPECT_EQ(chosen("cboEditLineColors"), "Black");
    EXPECT_EQ(find<QComboBox>("cboArrow")->currentIndex(), -1);
    click("cmdOkArrow");
    EXPECT_EQ(edits, QStringList({"16 nr 5 '' color 1193046 code 0"}));

    // Each entry carries its 24-bit value, red in the lowest byte.
    const QComboBox *list = find<QComboBox>("cboEditLineColors");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i) + '=' + QString::number(list->itemData(i).toInt());
    EXPECT_EQ(entries, QStringList({"Black=0", "Red=255", "Green=65280", "Blue=16711680", "Cyan=16776960",
                                    "Magenta=16711935", "Yellow=65535", "White=16777215"}));
}

TEST_F(GraphEditor, FailedEditShowsOneMessageAndLeavesTheEditorOpen)
{
    for (const Failure kind : {Failure::KvError, Failure::StdException}) {
        ui.messages.clear();
        failure = kind;
        edit(1, 3, "Peak", 0, 0);
        click("cmdOKeditText");
        EXPECT_TRUE(editor().isVisible());
        click("cmdDeleteTextEdit");
        EXPECT_TRUE(editor().isVisible());
        click("cmdCancelEditText");
        hub.OpenEditTitleDialog(7, "Shot", false, false, false, 0, 0);
        click("cmdOkEditTitle");
        EXPECT_TRUE(editor().isVisible());
        EXPECT_EQ(ui.messageTexts(), QStringList({kNoChanges, kNoChanges, kNoChanges}));
        EXPECT_EQ(ui.messages.front().title, "  Message");

        failure = Failure::None;
        click("cmdOkEditTitle");
        EXPECT_FALSE(editor().isVisible());
    }
    EXPECT_EQ(edits, QStringList({"title 7 'Shot'", "title 7 'Shot'"}));

    // With no data set open there is no current graph to edit.
    hub.CloseAllDataSets();
    ui.messages.clear();
    edit(16, 1, "", 255, 0);
    click("cmdOkArrow");
    EXPECT_EQ(ui.messageTexts(), QStringList({kNoChanges}));
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(GraphEditor, EnterConfirmsThePanelShownAndEscapeCancels)
{
    edit(1, 3, "New Text", 0, 0);
    EXPECT_TRUE(editor().isModal());
    EXPECT_EQ(find<QLineEdit>("txtEditText")->selectedText(), "New Text");
    QTest::keyClick(find<QLineEdit>("txtEditText"), Qt::Key_Escape);
    EXPECT_FALSE(editor().isVisible());

    edit(11, 4, "", 255, 13);
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_FALSE(editor().isVisible());

    edit(1, 3, "New Text", 0, 0);
    QTest::keyClicks(find<QLineEdit>("txtEditText"), "Crack");
    QTest::keyClick(find<QLineEdit>("txtEditText"), Qt::Key_Enter);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(edits, QStringList({"11 nr 4 '' color 255 code 13", "1 nr 3 'Crack' color 0 code 0"}));
}

TEST_F(GraphEditor, OpensAtItsPlaceFromTheMainWindowsCorner)
{
    edit(1, 3, "New Text", 0, 0, 1500, 750);
    EXPECT_EQ(editor().pos(), QPoint(100 + 100, 80 + 50));
    click("cmdCancelEditText");

    // Measured from the inside corner, never above a top of 50 twips.
    main.move(0, 0);
    hub.OpenEditTitleDialog(8, "Sub", false, false, false, 300, -3000);
    EXPECT_EQ(editor().pos(), QPoint(main.geometry().x() + 20, 50 / 15));
}
