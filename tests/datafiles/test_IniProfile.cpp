/*
 * Exercises IniProfile reading and writing of section and key text files, together with the
 * lookups findIniString and iniStringOr and the FileReadScope cache. Each case writes its file
 * into a fresh temporary folder, then either reads it back through IniProfile::read or compares
 * the raw bytes after IniProfile::write. Reads match section and key names without regard to case
 * and report absence as an empty optional. Writes change only the lines they must, keep the file's
 * line-ending style and byte order mark, and leave the file untouched on failure. A FileReadScope
 * on a file makes the reads made during its lifetime use text kept from one reading, and writes
 * through IniProfile or SafeFileWriter refresh that text.
 */
#include "datafiles/IniProfile.h"
#include "datafiles/IniValues.h"
#include "common/FileReadScope.h"
#include "common/SafeFileWriter.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

namespace {

// The sample mixes everything a reader must step over: a comment line, spaces around names and
// values, bytes that are not valid UTF-8, an empty value, the No Data marker, a line of control
// bytes without an equals sign, and a blank line. It ends with a second block whose section name
// differs only in case and which repeats DataCollector.
const QByteArray kSample = "; written by hand\r\n"
                           "[Settings]\r\n"
                           "DataCollector=Korvalis\r\n"
                           "NumPtsDownloaded = 1024\r\n"
                           "  Sample Speed  =  1000000  \r\n"
                           "Note=caf\xe9 \x80 r\xe9sum\xe9\r\n"
                           "Empty=\r\n"
                           "Missing=No Data\r\n"
                           "garbage line \x01\x02\x7f without equals\r\n"
                           "\r\n"
                           "[Channel1]\r\n"
                           "VS0=512\r\n"
                           "[settings]\r\n"
                           "Later=second block\r\n"
                           "DataCollector=ignored duplicate\r\n";

// One lookup and its result; an empty optional means the key must read as absent.
struct ReadCase
{
    const char *section;
    const char *key;
    std::optional<QString> expected;
};

} // namespace

TEST(IniProfileRead, MatchesNamesWithoutCaseAndIgnoresBlanks)
{
    TempDir dir;
    const QString file = dir.write("s.kvp", kSample);
    // The first DataCollector wins over its repeat in the later block. The Note bytes decode to
    // the accented text shown, an empty value reads as an empty string rather than as absent, and
    // the line without an equals sign yields no key.
    const ReadCase cases[] = {
        {"Settings", "DataCollector", QStringLiteral("Korvalis")},
        {"SETTINGS", "datacollector", QStringLiteral("Korvalis")},
        {"settings", "NumPtsDownloaded", QStringLiteral("1024")},
        {"Settings", "Sample Speed", QStringLiteral("1000000")},
        {"Settings", "Note", QString::fromUtf8("café € résumé")},
        {"Settings", "Empty", QString()},
        {"Settings", "Later", QStringLiteral("second block")}, // a duplicate section is searched too
        {"Channel1", "VS0", QStringLiteral("512")},
        {"Channel1", "DataCollector", std::nullopt},
        {"Channel2", "VS0", std::nullopt},
        {"Settings", "without equals", std::nullopt},
    };
    // Read anew each time, and from the text an operation's scope keeps.
    for (const bool scoped : {false, true}) {
        // Held in an optional so the scope exists only on the second pass and ends with it.
        std::optional<FileReadScope> scope;
        if (scoped)
            scope.emplace(file);
        for (const ReadCase &c : cases)
            EXPECT_EQ(IniProfile::read(file, c.section, c.key), c.expected)
                << c.section << "/" << c.key << (scoped ? " in a scope" : "");
        // A missing file reads as absent whether or not a scope is open on the sample file.
        EXPECT_EQ(IniProfile::read(dir.path("absent.kvp"), "Settings", "DataCollector"), std::nullopt);
    }
}

TEST(IniProfileRead, NoDataInAnyCaseReadsAsAbsent)
{
    TempDir dir;
    const QString file = dir.write("s.kvp", kSample);
    QString value;
    // The value No Data makes findIniString return false, just as for a missing key, while an
    // empty value returns true.
    EXPECT_FALSE(findIniString(file, "Settings", "Missing", value));
    EXPECT_FALSE(findIniString(file, "Settings", "NotThere", value));
    EXPECT_TRUE(findIniString(file, "Settings", "Empty", value));
    // iniStringOr falls back to its default whenever the lookup finds nothing.
    EXPECT_EQ(iniStringOr(file, "Settings", "NotThere", "dflt"), "dflt");
}

TEST(IniProfileRead, CutsLongValuesAndSurvivesJunk)
{
    TempDir dir;
    // The file holds a 5000-character value, then 100000 NUL bytes, then a section line that lacks
    // its closing bracket.
    QByteArray junk("[Settings]\r\nLong=");
    junk += QByteArray(5000, 'x');
    junk += "\r\n";
    junk += QByteArray(100000, '\0');
    junk += "\n[Other\r\nKey=after a section line without a bracket\r\n";
    const QString file = dir.write("junk.kvp", junk);
    // The long value comes back cut to exactly kMaxValueLength characters.
    EXPECT_EQ(IniProfile::read(file, "Settings", "Long")->size(), IniProfile::kMaxValueLength);
    // The run of NULs does not stop the reader, and the unclosed section line still names the
    // section Other.
    EXPECT_EQ(IniProfile::read(file, "Other", "Key"), QStringLiteral("after a section line without a bracket"));
}

TEST(IniProfileRead, AByteOrderMarkStartsUtf8Text)
{
    TempDir dir;
    // The three leading bytes are the UTF-8 byte order mark. After it the text, including the
    // two-byte é, is read as UTF-8, and the mark does not become part of the first section name.
    const QString file = dir.write("bom.kvp", "\xEF\xBB\xBF[Settings]\r\nNrChannels=2\r\nNote=caf\xC3\xA9\r\n");
    EXPECT_EQ(IniProfile::read(file, "settings", "NrChannels"), QStringLiteral("2"));
    EXPECT_EQ(IniProfile::read(file, "Settings", "Note"), QStringLiteral("caf\u00e9"));

    // Writes keep the mark and the text's encoding.
    ASSERT_TRUE(IniProfile::write(file, "Settings", "Note", QStringLiteral("r\u00e9sum\u00e9")));
    ASSERT_TRUE(IniProfile::write(file, "Channel1", "VS0", "512"));
    // The replaced Note is stored in UTF-8 with the mark still first, and the new section is
    // appended after the last line with CR LF endings.
    EXPECT_EQ(TempDir::read(file), "\xEF\xBB\xBF[Settings]\r\nNrChannels=2\r\nNote=r\xC3\xA9sum\xC3\xA9\r\n"
                                   "[Channel1]\r\nVS0=512\r\n");
}

TEST(IniProfileWrite, ReplacesAKeyAndKeepsEveryOtherByte)
{
    TempDir dir;
    const QString file = dir.write("s.kvp", kSample);
    // Section and key are matched without regard to case.
    ASSERT_TRUE(IniProfile::write(file, "settings", "numptsdownloaded", "2048"));
    QByteArray expected = kSample;
    // Only the matched line changes: it is rewritten with the key as passed and no spaces around
    // the equals sign, while the comment, the junk, the blank line and the duplicate block keep
    // their bytes.
    expected.replace("NumPtsDownloaded = 1024", "numptsdownloaded=2048");
    EXPECT_EQ(TempDir::read(file), expected);
}

TEST(IniProfileWrite, AddsKeysAtTheEndOfTheirSectionAndSectionsAtTheEnd)
{
    TempDir dir;
    // Section A ends with a blank line, and the last line of section B has no line ending.
    const QString file = dir.write("s.ini", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2");
    ASSERT_TRUE(IniProfile::write(file, "a", "z", "3"));
    ASSERT_TRUE(IniProfile::write(file, "B", "w", "4"));
    ASSERT_TRUE(IniProfile::write(file, "C", "v", "5"));
    // z goes after A's last key and before its blank line. B's last line gets its missing CR LF
    // before w is added, and the unknown section C is appended at the end of the file.
    EXPECT_EQ(TempDir::read(file), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\nw=4\r\n[C]\r\nv=5\r\n");
}

TEST(IniProfileWrite, CreatesAMissingFileAndKeepsLfFilesLf)
{
    TempDir dir;
    const QString created = dir.path("new.ini");
    ASSERT_TRUE(IniProfile::write(created, "Settings", "Key", "Value"));
    // A file that does not exist is created with CR LF line endings.
    EXPECT_EQ(TempDir::read(created), "[Settings]\r\nKey=Value\r\n");

    const QString lf = dir.write("lf.ini", "[S]\nk=1\n");
    ASSERT_TRUE(IniProfile::write(lf, "S", "m", "2"));
    // A file that uses LF alone gets its new line with LF too.
    EXPECT_EQ(TempDir::read(lf), "[S]\nk=1\nm=2\n");
}

TEST(IniProfileWrite, ALineBreakInAValueCannotSplitTheLine)
{
    TempDir dir;
    const QString file = dir.path("s.ini");
    ASSERT_TRUE(IniProfile::write(file, "S", "k", "one\r\n[Injected]\r\nx=1"));
    // However the line break is stored, reading the would-be section finds nothing, so the value
    // stayed on its own line.
    EXPECT_EQ(IniProfile::read(file, "Injected", "x"), std::nullopt);
}

TEST(IniProfileWrite, ALastLineEndingInACrAloneGetsItsLf)
{
    // A CR alone ends no line: a key added after it would join its line and be lost.
    TempDir dir;
    const QString inSection = dir.write("cr.kvp", "[Settings]\r\nA=1\r");
    ASSERT_TRUE(IniProfile::write(inSection, "Settings", "B", "2"));
    // The lone CR is completed to CR LF before B is added at the end of the section.
    EXPECT_EQ(TempDir::read(inSection), "[Settings]\r\nA=1\r\nB=2\r\n");
    const QString newSection = dir.write("cr2.kvp", "[Settings]\r\nA=1\r");
    ASSERT_TRUE(IniProfile::write(newSection, "Channel1", "B", "2"));
    EXPECT_EQ(TempDir::read(newSection), "[Settings]\r\nA=1\r\n[Channel1]\r\nB=2\r\n");
    for (const QString &file : {inSection, newSection})
        EXPECT_EQ(IniProfile::read(file, "Settings", "A"), QStringLiteral("1"));
}

TEST(IniProfileWrite, FailsWithoutHarmInAMissingFolder)
{
    TempDir dir;
    EXPECT_FALSE(IniProfile::write(dir.path("no/such/folder/x.ini"), "S", "k", "v"));
    // Nothing is created in the temporary folder, not even the missing folders.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(IniProfileWrite, LeavesAReadOnlyFileAlone)
{
    TempDir dir;
    const QString file = dir.write("ro.kvp", kSample);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    // When the user can still write the file, the refusal cannot be shown, so the case is skipped.
    if (QFileInfo(file).isWritable())
        GTEST_SKIP() << "this user may write read-only files";
    // The write reports failure, and the file keeps the bytes of the sample.
    EXPECT_FALSE(IniProfile::write(file, "Settings", "Write", "a"));
    EXPECT_EQ(TempDir::read(file), kSample);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ro.kvp"}); // no temporary left behind
}

TEST(FileReadScope, AnOperationReadsTheFileOnceAndSeesItsOwnWrites)
{
    TempDir dir;
    const QString file = dir.write("s.kvp", "[S]\r\nk=1\r\n");
    const auto k = [&] { return IniProfile::read(file, "S", "k"); };
    const QString other = dir.write("shared.ini", "[S]\r\nk=a\r\n");
    {
        // Within this scope, reads of file come from the text kept when the scope began.
        const FileReadScope operation(file);
        EXPECT_EQ(k(), QStringLiteral("1"));
        // A file with no scope of its own is read anew each time, so the change to shared.ini is
        // seen at once.
        EXPECT_EQ(IniProfile::read(other, "S", "k"), QStringLiteral("a"));
        dir.write("shared.ini", "[S]\r\nk=b\r\n"); // another program answering through its own file
        EXPECT_EQ(IniProfile::read(other, "S", "k"), QStringLiteral("b"));
        {
            // An outside change made while this nested scope is open is not seen, either inside it
            // or after it closes.
            const FileReadScope nested(file);
            dir.write("s.kvp", "[S]\r\nk=2\r\n"); // another program, meanwhile
            EXPECT_EQ(k(), QStringLiteral("1"));
        }
        EXPECT_EQ(k(), QStringLiteral("1")); // the outer scope still keeps its text
        // A write through IniProfile updates the kept text, so the next read within the scope sees
        // 3.
        ASSERT_TRUE(IniProfile::write(file, "S", "k", "3"));
        EXPECT_EQ(k(), QStringLiteral("3"));
        QString error;
        // SafeFileWriter::writeWhole replaces the whole file, and the kept text with it.
        ASSERT_TRUE(SafeFileWriter::writeWhole(file, "[S]\r\nk=5\r\n", error)) << error.toStdString();
        EXPECT_EQ(k(), QStringLiteral("5")); // any write through the one safe path
    }
    dir.write("s.kvp", "[S]\r\nk=4\r\n");
    EXPECT_EQ(k(), QStringLiteral("4")); // without a scope every read reads anew
}
