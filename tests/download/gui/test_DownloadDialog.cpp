// The download window in the program's shell: opened by Retrieve Data,
// reading from the recorder simulator over a pseudo-terminal.
#include "dataset/CurveAnalysis.h"
#include "download/DownloadMessages.h"
#include "download/PtySerialLine.h"
#include "download/RecorderSimulator.h"
#include "download/gui/InstallDownloadDialog.h"
#include "download/gui/DownloadDialog.h"
#include "shell/gui/ShellFixture.h"

#include "datafiles/ProgramConfig.h"
#include "dataset/DataSet.h"
#include "download/core/TypedUnitResistance.h"
#include "graphs/core/GraphHub.h"
#include "support/RecordingUserInterface.h"
#include "common/GeneralUtils.h"
#include "common/NumberFormat.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

using namespace shelltest;
using namespace DownloadMessages;

namespace {

// The probe list shipped with the program, beside the test programs in the build tree.
const QStringList kShippedMetres = {
    "10.16 ohms/m  TRACECORD",   "10.74 ohms/m  TRACECORD",   "10.80 ohms/m  TRACECORD",
    "11.15 ohms/m  TRACECORD",   "3.28 ohms/m  TRACECORD-LR", "5.25 ohms/m  TRACECORD-LR",
    "322.5 ohms/m  TRACESTAFF",  "347.8 ohms/m  TRACESTAFF",  "360.9 ohms/m  TRACESTAFF",
    "1500 ohms/m  TRACESTAFF",   "19.69 ohms/m TRACECORD-SA", "TRACECORD-KV"};
constexpr int kRigid322 = 6;

class RetrieveWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        auto pty = std::make_unique<PtySerialLine>();
        line = pty.get();
        installDownloadDialog(main(), shell->userInterface(), std::move(pty));
        intro().buttonClick("Retrieve");
        window = main().findChild<DownloadDialog *>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
    }

    template <typename T>
    T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    QStringList items(const char *combo) const
    {
        QStringList texts;
        const auto *box = child<QComboBox>(combo);
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    QStringList listedFiles() const
    {
        QStringList names;
        const auto *list = child<QListWidget>("filList");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    void choosePort(const QString &device) const { child<QComboBox>("cboComPort")->setEditText(device); }
    void chooseProbe(int index) const { child<QComboBox>("cboProbeType")->setCurrentIndex(index); }
    // As a person types it: the box emptied, then the keys.
    void typeUnitResistance(const QString &text) const
    {
        auto *box = child<QLineEdit>("txtUnitResistance");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void download() const { child<QPushButton>("cmdDownload")->click(); }
    QStringList dataFolderEntries() const
    {
        return QDir(ProgramConfig::dataFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QString thisMonthsName(int counter)
    {
        return "KV" + formatDate(QDate::currentDate(), "yyyyMMM") + format(counter, "000");
    }

    PtySerialLine *line = nullptr;
    DownloadDialog *window = nullptr;
};

} // namespace

TEST_F(RetrieveWindowTest, DownloadsANewSetAndReturnsToTheIntroBox)
{
    EXPECT_EQ(window->windowTitle(), "  Enter a New File Name");
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(intro().isVisible());
    EXPECT_EQ(window->targetDirectory(), ProgramConfig::dataFolder());
    EXPECT_EQ(child<QLineEdit>("txtNewName")->text(), thisMonthsName(1));
    EXPECT_TRUE(child<QPlainTextEdit>("txtShowComment")->toPlainText().startsWith("Korvalis data retrieved at "));
    EXPECT_EQ(items("cboProbeType"), kShippedMetres);
    EXPECT_EQ(child<QComboBox>("cboProbeType")->currentIndex(), -1);
    EXPECT_EQ(text("lblKvPercentDone"), "0 % Complete");

    TempDir fixtures;
    const QString trace = fixtures.path("sent.raw");
    RecorderSimulator simulator({"--stop", "517", "--vs0", "611", "--write-trace", trace});
    ASSERT_FALSE(simulator.devicePath().isEmpty()) << "the simulator did not start";
    choosePort(simulator.devicePath());
    child<QRadioButton>("radFeet")->click();
    EXPECT_EQ(items("cboProbeType").mid(kRigid322, 4),
              QStringList({"98.3 ohms/ft  TRACESTAFF", "106.0 ohms/ft  TRACESTAFF", "110.0 ohms/ft  TRACESTAFF",
                           "457 ohms/ft  TRACESTAFF"}));
    chooseProbe(kRigid322);
    EXPECT_EQ(child<QLineEdit>("txtUnitResistance")->text(), "98.29");
    EXPECT_EQ(text("lblUnitResistanceUnit"), "ohms/ft");
    child<QPlainTextEdit>("txtShowComment")->setPlainText("Hole 12\nwet");

    // What a person sees whenever the download lets the windows run.
    QStringList progress;
    int transferRuns = 0;
    bool enabledMeanwhile = false, mainWindowFree = false, messageMissing = false;
    ui.onEventsRun = [&] {
        if (!window->isVisible())
            return;
        const QString percent = text("lblKvPercentDone");
        if (progress.isEmpty() || progress.last() != percent)
            progress << percent;
        if (!percent.endsWith(" % complete") || percent == "100 % complete")
            return;
        ++transferRuns;
        messageMissing |= text("lblRetrievedMessage") != " Retrieving Data ...";
        enabledMeanwhile |= window->isEnabled() || child<QPushButton>("cmdDownload")->isEnabled()
            || child<QPushButton>("cmdCancel")->isEnabled();
        mainWindowFree |= main().menuBar()->isEnabled() || main().cursor().shape() != Qt::WaitCursor;
    };
    download();
    ui.onEventsRun = nullptr;

    EXPECT_EQ(ui.messageTexts(), QStringList{kSuccess});
    EXPECT_GT(transferRuns, 100);
    EXPECT_FALSE(messageMissing);
    EXPECT_FALSE(enabledMeanwhile) << "a second download could start";
    EXPECT_FALSE(mainWindowFree) << "the main window could start another task";
    ASSERT_GE(progress.size(), 3);
    EXPECT_EQ(progress.at(1), "1 % complete");
    EXPECT_EQ(progress.last(), "100 % complete");

    const QString name = thisMonthsName(1);
    EXPECT_EQ(dataFolderEntries(), QStringList({name + ".kvp", name + ".raw"}));
    const QString base = ProgramConfig::dataFolder() + "/" + name;
    EXPECT_EQ(TempDir::read(base + ".raw"), TempDir::read(trace));
    const QString settings = QString::fromLatin1(TempDir::read(base + ".kvp"));
    for (const char *line : {"\r\nAstop=517\r\n", "\r\nFileComment=Hole 12[nl]wet\r\n",
                             "\r\nLength unit for unit resistance=ft\r\n", "\r\nVS7=611\r\n",
                             "\r\nUnit resistance=98.29\r\n"})
        EXPECT_TRUE(settings.contains(line)) << line << " in\n" << settings.toStdString();

    // The window unloads, the intro box returns, and the main window is free again.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->loaded());
    EXPECT_TRUE(intro().isVisible());
    EXPECT_TRUE(main().menuBar()->isEnabled());
    EXPECT_NE(main().cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(line->isOpen());

    // Opened again it proposes the month's next name beside the new set, and the probe is chosen anew.
    intro().buttonClick("Retrieve");
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLineEdit>("txtNewName")->text(), thisMonthsName(2));
    EXPECT_EQ(listedFiles(), QStringList{name + ".kvp"});
    EXPECT_TRUE(child<QRadioButton>("radMetres")->isChecked());
    EXPECT_EQ(child<QComboBox>("cboProbeType")->currentIndex(), -1);
    EXPECT_EQ(text("lblKvPercentDone"), "0 % Complete");
    EXPECT_EQ(ui.messageTexts(), QStringList{kSuccess});
}

TEST_F(RetrieveWindowTest, RefusesWhatCannotBeDownloadedWithItsMessageBeforeTheLineIsTouched)
{
    TempDir target;
    target.write("KVraw.raw", "kept");
    target.write("KVset.kvp", "kept");
    window->changeDirectory(target.path());
    EXPECT_EQ(listedFiles(), QStringList{"KVset.kvp"});

    struct Case
    {
        const char *what;
        QString port;
        int probe;
        QString name;
        QString message;
    };
    const QString port = "/dev/korvalis-test-no-such-port";
    const std::vector<Case> cases = {
        {"no probe chosen", port, -1, "KVnew", "Please choose a Unit Resistance value."},
        {"empty name", port, 1, "", "Error - file name has zero characters"},
        {"raw file exists", port, 1, "KVraw", kFileExists},
        {"settings file exists without its raw file", port, 1, "KVset", kFileExists},
        {"no port", "  ", 1, "KVnew", "Please choose a Comm Port."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        choosePort(c.port);
        chooseProbe(c.probe);
        child<QLineEdit>("txtNewName")->setText(c.name);
        download();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages.front().title, kMessageTitle);
        EXPECT_EQ(ui.messages.front().text, c.message);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(text("lblRetrievedMessage").isEmpty());
    }
    EXPECT_EQ(line->openCount, 0);
    EXPECT_EQ(TempDir::read(target.path("KVraw.raw")), "kept");
    EXPECT_EQ(TempDir::read(target.path("KVset.kvp")), "kept");
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList({"KVraw.raw", "KVset.kvp"}));
}

TEST_F(RetrieveWindowTest, SilentRecorderGivesTheHelpOnceAndLeavesNoFile)
{
    RecorderSimulator simulator({"--silent"});
    ASSERT_FALSE(simulator.devicePath().isEmpty()) << "the simulator did not start";
    choosePort(simulator.devicePath());
    chooseProbe(0);
    download();

    EXPECT_EQ(ui.messageTexts(), QStringList{kNotFoundHelp});
    EXPECT_EQ(line->openCount, 2);
    EXPECT_TRUE(dataFolderEntries().isEmpty());
    // The window stays, ready for another port.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdDownload")->isEnabled());
    EXPECT_TRUE(text("lblRetrievedMessage").isEmpty());
    EXPECT_TRUE(main().menuBar()->isEnabled());
    EXPECT_FALSE(intro().isVisible());
}

TEST_F(RetrieveWindowTest, NameBoxTakesLettersDigitsAndUnderscoresOnly)
{
    auto *name = child<QLineEdit>("txtNewName");
    name->clear();
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front().title, "Empty file name");
    EXPECT_EQ(ui.messages.front().text, "File name must have more than one character.");

    QTest::keyClicks(name, "Hole 12-b_7.x");
    EXPECT_EQ(name->text(), "Hole12b_7x");
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "Hole12b_7");
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(RetrieveWindowTest, DirectoriesAreChosenMadeAndRemembered)
{
    TempDir target;
    target.write("Blast4.kvp", "");
    target.write("Blast4.raw", "");
    window->changeDirectory(target.path());
    auto *files = child<QListWidget>("filList");
    files->setCurrentRow(0);
    EXPECT_EQ(child<QLineEdit>("txtNewName")->text(), "Blast4");

    // A new directory inside the current one; the lists move into it.
    auto *panels = child<QStackedWidget>("panels");
    child<QPushButton>("cmdNewDirectory")->click();
    EXPECT_EQ(panels->currentWidget(), child<QWidget>("picNewDirectory"));
    EXPECT_EQ(child<QLineEdit>("txtNewDirectory")->text(), "NewDirectory");
    child<QLineEdit>("txtNewDirectory")->setText("Bench 3");
    child<QPushButton>("cmdNewDirOK")->click();
    EXPECT_EQ(panels->currentWidget(), child<QWidget>("picDownloadKV"));
    EXPECT_EQ(window->targetDirectory(), target.path("Bench 3"));
    EXPECT_TRUE(QFileInfo(target.path("Bench 3")).isDir());
    EXPECT_TRUE(listedFiles().isEmpty());
    EXPECT_TRUE(ui.messages.empty());

    // It exists now: no second one.
    window->changeDirectory(target.path());
    child<QPushButton>("cmdNewDirectory")->click();
    child<QLineEdit>("txtNewDirectory")->setText("Bench 3");
    child<QPushButton>("cmdNewDirOK")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.front().title, kMessageTitle);
    EXPECT_EQ(ui.messages.front().text, "Error: Directory not created.");
    EXPECT_EQ(window->targetDirectory(), target.path());

    // Its Cancel only goes back.
    child<QPushButton>("cmdNewDirectory")->click();
    child<QPushButton>("cmdCancelNewDir")->click();
    EXPECT_EQ(panels->currentWidget(), child<QWidget>("picDownloadKV"));

    // The start directory is stored; Cancel keeps the window loaded where it was.
    child<QPushButton>("cmdSetStartDir")->click();
    EXPECT_EQ(ProgramConfig::stationSetting("Korvalis Analysis Start Directory"),
              QDir::toNativeSeparators(target.path()));
    child<QPushButton>("cmdCancel")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->loaded());
    EXPECT_TRUE(intro().isVisible());
    EXPECT_EQ(window->targetDirectory(), target.path());
}

TEST_F(RetrieveWindowTest, ChoosingAProbeFillsTheUnitResistanceAndTypingLeavesTheList)
{
    auto *probes = child<QComboBox>("cboProbeType");
    auto *ohms = child<QLineEdit>("txtUnitResistance");
    EXPECT_TRUE(ohms->text().isEmpty());
    EXPECT_EQ(text("lblUnitResistanceUnit"), "ohms/m");
    chooseProbe(1);
    EXPECT_EQ(ohms->text(), "10.74");
    chooseProbe(kRigid322);
    EXPECT_EQ(ohms->text(), "322.5");

    QTest::keyClicks(ohms, "1");
    EXPECT_EQ(ohms->text(), "322.51");
    EXPECT_EQ(probes->currentIndex(), -1);
    double value = 0.0;
    ASSERT_TRUE(window->enteredUnitResistance(value));
    EXPECT_DOUBLE_EQ(value, 322.51);

    // The other unit: probe and typed value are chosen anew.
    child<QRadioButton>("radFeet")->click();
    EXPECT_EQ(probes->currentIndex(), -1);
    EXPECT_TRUE(ohms->text().isEmpty());
    EXPECT_EQ(text("lblUnitResistanceUnit"), "ohms/ft");
    EXPECT_FALSE(window->enteredUnitResistance(value));
    // A chosen probe gives its exact value, not the two decimals shown.
    chooseProbe(1);
    EXPECT_EQ(ohms->text(), "3.27");
    ASSERT_TRUE(window->enteredUnitResistance(value));
    EXPECT_DOUBLE_EQ(value, 10.74 / 3.281);
}

TEST_F(RetrieveWindowTest, BadTypedUnitResistanceIsRefusedBeforeTheLineIsTouched)
{
    TempDir target;
    window->changeDirectory(target.path());
    choosePort("/dev/korvalis-test-no-such-port");
    child<QLineEdit>("txtNewName")->setText("KVtyped");
    const struct
    {
        bool metres;
        const char *typed;
        QString message;
    } cases[] = {
        {true, "0", typedUnitResistanceRefusal("m")},
        {true, "-10.74", typedUnitResistanceRefusal("m")},
        {true, "nan", typedUnitResistanceRefusal("m")},
        {true, "inf", typedUnitResistanceRefusal("m")},
        {true, "1e999", typedUnitResistanceRefusal("m")},
        {true, "10.74 ohms", typedUnitResistanceRefusal("m")},
        {true, "0.004", typedUnitResistanceRefusal("m")},
        {false, "ten", typedUnitResistanceRefusal("ft")},
        {true, "", "Please choose a Unit Resistance value."},
        {true, "   ", "Please choose a Unit Resistance value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        child<QRadioButton>(c.metres ? "radMetres" : "radFeet")->click();
        typeUnitResistance(c.typed);
        download();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages.front().title, kMessageTitle);
        EXPECT_EQ(ui.messages.front().text, c.message);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
    }
    EXPECT_TRUE(typedUnitResistanceRefusal("m").contains("ohms/m"));
    EXPECT_EQ(line->openCount, 0);
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RetrieveWindowTest, TypedUnitResistanceGivesTheTracesVod)
{
    TempDir target;
    window->changeDirectory(target.path());
    RecorderSimulator simulator({"--vod", "6200", "--stop", "100"});
    ASSERT_FALSE(simulator.devicePath().isEmpty()) << "the simulator did not start";
    choosePort(simulator.devicePath());
    child<QLineEdit>("txtNewName")->setText("KVtyped");
    typeUnitResistance("10,74");
    download();
    ASSERT_EQ(ui.messageTexts(), QStringList{kSuccess});
    const QString set = target.path("KVtyped.kvp");
    EXPECT_TRUE(QString::fromLatin1(TempDir::read(set)).contains("\r\nUnit resistance=10.74\r\n"));

    RecordingUserInterface analysisUi;
    GraphHub analysis(analysisUi);
    ASSERT_TRUE(analysis.OpenDataSet(set, true)) << analysis.lastOpenFailure().toStdString();
    const LineFitResult line = CurveAnalysis(*analysis.dataSet(1)).slopeInterceptAverage(0.05, 0.45, 1);
    ASSERT_TRUE(line.success);
    EXPECT_NEAR(line.slope * 1000.0, 6200.0, 6200.0 * 0.005);
}
