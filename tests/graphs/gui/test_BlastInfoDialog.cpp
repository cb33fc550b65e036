/*
 * Tests the blast-information dialog, which keeps its facts in a [Blast] section of a set's
 * settings file. Each test starts from a temporary settings file holding kSettings, and bytes()
 * reads the file back whole, giving an empty array if it cannot be opened. The first test saves
 * three fields and checks the exact bytes written, then opens a second dialog on the same file and
 * checks that the values come back. The second test feeds one bad value per case and checks that
 * saving is refused, that the problem label names the field, and that the file is left untouched.
 */
#include "graphs/gui/BlastInfoDialog.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lines end in CR LF and the checks compare bytes exactly, so a save has to leave these bytes
// as they are and append after them.
const QByteArray kSettings = "[Settings]\r\nFileComment=shot 4\r\n[Channel 1]\r\nUnit resistance=10.8\r\n";

class BlastDialog : public ::testing::Test
{
protected:
    BlastDialog() : file(dir.filePath(QStringLiteral("KVtest.kvp")))
    {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kSettings);
    }

    QByteArray bytes() const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(BlastDialog, KeepsTheFactsInTheirOwnSectionAndShowsThemAgain)
{
    {
        // The block ends the first dialog's life before the file is read and a second dialog opens
        // it.
        BlastInfoDialog dialog(file, QStringLiteral("m"), false);
        dialog.edit(BlastField::Site)->setText(QStringLiteral(" North pit "));
        dialog.edit(BlastField::Diameter)->setText(QStringLiteral("102"));
        dialog.edit(BlastField::ChargeLength)->setText(QStringLiteral("8.5"));
        ASSERT_TRUE(dialog.save());
    }
    // Values are trimmed, fields left empty are not written, and the keys come from the fields'
    // labels, in the order Site, Hole diameter, Charge length.
    EXPECT_EQ(bytes(), kSettings + "[Blast]\r\nSite=North pit\r\nHole diameter=102\r\nCharge length=8.5\r\n");
    BlastInfoDialog again(file, QStringLiteral("m"), false);
    EXPECT_EQ(again.edit(BlastField::Site)->text(), QStringLiteral("North pit"));
    EXPECT_EQ(again.edit(BlastField::ChargeLength)->text(), QStringLiteral("8.5"));
    EXPECT_TRUE(again.edit(BlastField::Notes)->text().isEmpty());
}

TEST_F(BlastDialog, RefusesABadValueAndWritesNothing)
{
    // One bad value per case: a non-number, a decimal comma, which this dialog does not take, a
    // line break, and characters the file cannot hold.
    const struct
    {
        BlastField field;
        const char *text;
    } cases[] = {
        {BlastField::Diameter, "four inches"},
        {BlastField::ChargeLength, "8,5"},
        {BlastField::Notes, "one\ntwo"},
        {BlastField::Operator, "Zo\u00eb \u4e2d"}, // the file is Windows-1252
    };
    for (const auto &c : cases) {
        BlastInfoDialog dialog(file, QStringLiteral("m"), false);
        // A valid Site makes the case's own field the only one that can be refused.
        dialog.edit(BlastField::Site)->setText(QStringLiteral("North pit"));
        dialog.edit(c.field)->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(dialog.save()) << c.text;
        const auto *problem = dialog.findChild<QLabel *>(QStringLiteral("lblBlastProblem"));
        // The problem text begins with the label that blastFieldInfo gives the refused field.
        EXPECT_TRUE(problem->text().startsWith(QString::fromLatin1(blastFieldInfo(c.field).label))) << c.text;
        EXPECT_EQ(bytes(), kSettings) << c.text;
    }
}

} // namespace
