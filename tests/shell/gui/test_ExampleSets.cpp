#include "shell/gui/ExampleSets.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The copy is made of the installed files' contents, also where an installed
// file is a link, and the copies are plain files the user may edit.
TEST(ExampleSets, TheCopyHoldsPlainFilesOfTheInstalledContents)
{
    TempDir home, installed;
    struct HomeGuard
    {
        QByteArray saved = qgetenv("HOME");
        ~HomeGuard() { qputenv("HOME", saved); }
    } guard;
    qputenv("HOME", home.path().toLocal8Bit());
    const QString settings = installed.write("KV1.kvp", "[Settings]\r\n");
    const QString shared = installed.write("shared.bin", "raw words");
    ASSERT_TRUE(QFile::link(shared, installed.path("KV1.raw")));
    QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    const QString copy = exampleSetsFolder(installed.path());
    ASSERT_NE(copy, installed.path());
    EXPECT_EQ(QDir(copy).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"KV1.kvp", "KV1.raw"}));
    for (const QString &name : {QStringLiteral("KV1.kvp"), QStringLiteral("KV1.raw")}) {
        const QFileInfo file(QDir(copy).filePath(name));
        EXPECT_FALSE(file.isSymLink()) << name.toStdString();
        EXPECT_TRUE(file.permissions() & QFileDevice::WriteOwner) << name.toStdString();
    }
    EXPECT_EQ(TempDir::read(QDir(copy).filePath("KV1.raw")), "raw words");
    EXPECT_EQ(TempDir::read(QDir(copy).filePath("KV1.kvp")), "[Settings]\r\n");
}

} // namespace
