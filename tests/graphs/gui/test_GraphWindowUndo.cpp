// Undo and Redo in a graph window's Edit menu, offscreen: a removed point
// comes back in the window and in the set's files, and goes again.

#include "GeneratedSetWindows.h"
#include "dataset/DataSet.h"
#include "graphs/core/Graph.h"
#include "graphs/core/GraphHub.h"
#include "graphs/gui/GraphWindow.h"
#include "dataset/Annotation.h"
#include "dataset/GraphMessage.h"
#include "dataset/GraphResults.h"
#include "graphs/core/PickedPoints.h"
#include "platform/chart/Chart.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <vector>
#include <memory>

namespace {

// Snapshots each file in the set's folder, hidden ones included, as name and bytes. Lock files are
// left out, so two snapshots compare equal when only the data and settings agree.
std::map<QString, QByteArray> filesOf(const TempDir &dir)
{
    std::map<QString, QByteArray> files;
    const QDir folder(dir.path());
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (!name.endsWith(QLatin1String(".lock")))
            files[name] = TempDir::read(folder.absoluteFilePath(name));
    return files;
}

class GraphWindowUndo : public generatedsetwindows::GeneratedSetInArea
{
protected:
    // Finds the Edit menu by its title text, including the mnemonic ampersand; it returns null if
    // no menu has that title.
    static QMenu *editMenu(GraphWindow &w)
    {
        for (QMenu *menu : w.findChildren<QMenu *>())
            if (menu->title() == QStringLiteral("&Edit"))
                return menu;
        return nullptr;
    }
};

TEST_F(GraphWindowUndo, EditMenuUndoesARemovalWithItsKeysAndRedoesIt)
{
    // The window is used without the resizing and activation that the key presses below need. That
    // setup is done just before the keys are pressed.
    GraphWindow &w = window(2);
    QAction *undo = w.findChild<QAction *>(QStringLiteral("MenuUndo"));
    QAction *redo = w.findChild<QAction *>(QStringLiteral("MenuRedo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_EQ(redo->text(), "Redo");
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    QMenu *edit = editMenu(w);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(undo));
    EXPECT_TRUE(edit->actions().contains(redo));
    // Zoom keeps its key.
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("MenuZoom"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    // Enabled states are read between aboutToShow and aboutToHide, as a real opening of the menu
    // would bring them up to date.
    emit edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    emit edit->aboutToHide();

    const auto before = filesOf(dir);
    const double y = w.chart().pointY(5);
    w.menuRemoveBadPt();
    // Chart point 5 counts from 0, and after the click its value must read as the chart's null
    // value.
    emit w.chart().dataPointClicked(5);
    ASSERT_EQ(w.chart().pointY(5), Chart::kNullValue);
    const auto after = filesOf(dir);
    ASSERT_NE(after, before);
    // The window as the set's files give it after the removal.
    const auto shown = [&w] {
        std::vector<double> y;
        for (qint32 i = 0; i < w.chart().pointCount(); ++i)
            y.push_back(w.chart().pointY(i));
        return y;
    };
    // Redrawing from the files makes edited what the set itself gives after the removal, so redo
    // is checked against the files' own state, not against the window's memory.
    graphOf(*ds, 2)->replotWithNewTable(1.0);
    const std::vector<double> edited = shown();

    emit edit->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    emit edit->aboutToHide();

    // The keys, as a user presses them in the window.
    w.subWindow()->resize(900, 600);
    area.setActiveSubWindow(w.subWindow());
    w.activateWindow();
    w.setFocus();
    QApplication::setActiveWindow(&area);
    QApplication::processEvents();
    QTest::keyClick(&w, Qt::Key_Backspace, Qt::AltModifier);
    // Undo brings back every file byte for byte, and the point's value returns in the chart.
    EXPECT_EQ(filesOf(dir), before);
    EXPECT_EQ(w.chart().pointY(5), y);
    emit edit->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    emit edit->aboutToHide();

    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    // Redo writes the same bytes as the removal did and gives the same drawing.
    EXPECT_EQ(filesOf(dir), after);
    EXPECT_EQ(shown(), edited);
}

TEST_F(GraphWindowUndo, AChangeByAnotherProgramIsRefusedWithItsReason)
{
    GraphWindow &w = window(2);
    w.menuRemoveBadPt();
    emit w.chart().dataPointClicked(5);
    const QString settings = ds->settingsFileName();
    QByteArray text = TempDir::read(settings);
    // Another section is added to the settings file to stand for a change made outside the program
    // since the removal.
    text.append("\r\n[Other]\r\nKey=1\r\n");
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    w.findChild<QAction *>(QStringLiteral("MenuUndo"))->trigger();
    ASSERT_FALSE(ui.messageTexts().isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), EditHistory::kChangedMsg);
    // The refused undo must leave the changed file exactly as the other writer left it.
    EXPECT_EQ(TempDir::read(settings), text);
}

// The drawing as a person sees it: titles, axis labels and the shown annotations.
QString drawingOf(const Chart &chart)
{
    // Main title and X axis label first, then each shown annotation as key, kind, text and colour
    // at its position. Hidden annotations do not count as changes to the drawing.
    QString text = chart.title(ChartTitleKind::Main).text + u'|' + chart.axisLabel(ChartAxis::X) + u'|';
    for (auto it = chart.annotations().cbegin(); it != chart.annotations().cend(); ++it)
        if (it->shown)
            text += QStringLiteral("%1:%2:%3:%4@%5,%6;")
                        .arg(it.key())
                        .arg(int(it->kind))
                        .arg(it->text)
                        .arg(it->color)
                        .arg(it->dX)
                        .arg(it->dY);
    return text;
}

// Each annotation edit and each measurement is a step, on a sub-graph (its
// drawing in its plot file) and on a channel graph (its drawing in the window
// alone): undo gives the set's files byte for byte, the drawing and the
// results as they were, redo all three as they were after it.
TEST_F(GraphWindowUndo, AnnotationEditsAndMeasurementsAreUndoneAndRedone)
{
    // Builds an edit that picks chart points 20 and 60 (counting from 0) as picks 1 and 2, then
    // runs the given measurement.
    const auto measure = [this](GraphMessage method) {
        return [this, method](GraphWindow &w) {
            const double t = w.chart().pointX(20), later = w.chart().pointX(60);
            hub->picks().setPickedPoint(t, w.chart().pointY(20));
            hub->picks().selectPoint(1);
            hub->picks().setPickedPoint(later, w.chart().pointY(60));
            hub->picks().selectPoint(2);
            w.processMsg(method);
        };
    };
    struct Case
    {
        const char *name;
        std::function<void(GraphWindow &)> edit;
        int newResults;
    };
    // The cases run in order and share one window, so later ones act on what earlier ones left.
    // The text change and the deletion use the last annotation key, and the drag needs the result
    // text left by the Y difference.
    const Case cases[] = {
        {"line drawn",
         [](GraphWindow &w) {
             w.processMsg(GraphMessage::DrawLine);
             emit w.chart().plotAreaClicked();
             emit w.chart().plotAreaClicked();
         },
         0},
        {"text changed", [](GraphWindow &w) {
             w.processEdit({.type = AnnotationEditType::Text, .number = w.chart().annotations().lastKey(), .text = QStringLiteral("Probe A"), .color = 255});
         }, 0},
        {"title changed",
         [](GraphWindow &w) {
             w.processEditTitle({.type = AnnotationEditType::MainTitle, .text = QStringLiteral("Shot 7"), .bold = true});
         },
         0},
        {"axis label changed",
         [](GraphWindow &w) { w.processEdit({.type = AnnotationEditType::XAxisLabel, .text = QStringLiteral("t")}); },
         0},
        {"annotation deleted",
         [](GraphWindow &w) { w.processEdit({.type = AnnotationEditType::Delete, .number = w.chart().annotations().lastKey()}); },
         0},
        {"delay measured", measure(GraphMessage::DeltaT), 1},
        {"Y difference measured", measure(GraphMessage::DeltaY), 1},
        {"result text dragged",
         [](GraphWindow &w) {
             emit w.chart().annotationClicked(w.chart().annotations().lastKey(), false);
             const QPoint to = w.chart().plotAreaRect().center() + QPoint(40, -30);
             emit w.chart().mouseMoved(to);
             emit w.chart().mouseReleased(to);
         },
         0},
    };
    // The sub-graph runs first and then the channel graph, each taking the whole list of cases on
    // its own window.
    for (const qint32 graph : {2, 1}) {
        GraphWindow &w = window(graph);
        QAction *undo = w.findChild<QAction *>(QStringLiteral("MenuUndo"));
        QAction *redo = w.findChild<QAction *>(QStringLiteral("MenuRedo"));
        // The count is read again from the set on each call, so it shows what the files hold, not
        // the window.
        const auto results = [this, graph] { return GraphResults(*ds).results(graph).size(); };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (graph == 1 ? " on the channel graph" : " on the sub-graph"));
            const auto filesBefore = filesOf(dir);
            const QString drawnBefore = drawingOf(w.chart());
            const size_t resultsBefore = results();
            c.edit(w);
            // Only the messages from the edit itself are cleared. The check at the end then covers
            // just undo and redo.
            ui.messages.clear(); // drawing a line tells how
            const auto filesAfter = filesOf(dir);
            const QString drawnAfter = drawingOf(w.chart());
            ASSERT_NE(drawnAfter, drawnBefore);
            // A channel graph's texts, titles and their places live in its window alone.
            if (graph == 2 || c.newResults > 0) {
                ASSERT_NE(filesAfter, filesBefore);
            }
            ASSERT_EQ(results(), resultsBefore + size_t(c.newResults));

            undo->trigger();
            EXPECT_EQ(filesOf(dir), filesBefore);
            EXPECT_EQ(drawingOf(w.chart()), drawnBefore);
            EXPECT_EQ(results(), resultsBefore);
            redo->trigger();
            EXPECT_EQ(filesOf(dir), filesAfter);
            EXPECT_EQ(drawingOf(w.chart()), drawnAfter);
            EXPECT_EQ(results(), resultsBefore + size_t(c.newResults));
            EXPECT_TRUE(ui.messages.empty()) << ui.messageTexts().join(u'\n').toStdString();
        }
    }
}

} // namespace
