/*
 * Runs SaveAsDialog against a recording UI, so that no real dialog opens, and checks what was
 * asked, what was shown and what reached the disk. Each test first sets ui.env, which answers
 * environment lookups, and may queue a chosen path in ui.fileAnswers; an empty queue acts as a
 * cancelled dialog. After the call, fileDialogs and boxes hold what the user would have seen. The
 * result is true only in the test where the file was written.
 */
#include "platform/SaveAsDialog.h"
#include "support/RecordingUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The marker keeps a file that cannot be opened apart from an empty one, which would otherwise
// compare equal.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(SaveAsDialog, WritesTheTextThenNamesTheFile)
{
    QTemporaryDir dir;
    RecordingUi ui;
    // Only the exact name winDir gets an answer, so the folder check below also proves which
    // variable was read.
    ui.env = [&](const QString& name) { return name == QLatin1String("winDir") ? dir.path() : QString(); };
    const QString path = dir.filePath(QStringLiteral("tracks.TXT"));
    ui.fileAnswers.push_back(path);

    EXPECT_TRUE(SaveAsDialog(ui, QStringLiteral("Track1=12\r\nTrack2=\r\nTrack3=磁"), QStringLiteral("File Name is "),
                             QStringLiteral("Full path and file is ")));

    // Compared as bytes: CR LF stays as given, nothing is added at the end, and 磁 becomes its
    // three UTF-8 bytes.
    EXPECT_EQ(readAll(path), QByteArray("Track1=12\r\nTrack2=\r\nTrack3=") + QStringLiteral("磁").toUtf8());
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("Save As..."));
    EXPECT_EQ(ui.fileDialogs[0].folder, dir.path());
    EXPECT_TRUE(ui.fileDialogs[0].filter.contains(QLatin1String("*.TXT")));
    EXPECT_TRUE(ui.fileDialogs[0].filter.contains(QLatin1String("*.txt")));
    EXPECT_EQ(ui.fileDialogs[0].suffix, QStringLiteral("TXT"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Save As..."));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("File Name is tracks.TXT\r\nFull path and file is ") + path);
}

TEST(SaveAsDialog, StartsInTheHomeFolderWithoutWinDirAndCancelWritesNothing)
{
    RecordingUi ui;
    ui.env = [](const QString&) { return QString(); };
    EXPECT_FALSE(SaveAsDialog(ui, QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].folder, QDir::homePath());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(SaveAsDialog, AFailedWriteShowsOnlyTheErrorBox)
{
    QTemporaryDir dir;
    RecordingUi ui;
    ui.env = [](const QString&) { return QString(); };
    // QFile creates no missing folders, so opening this path for writing fails.
    ui.fileAnswers.push_back(dir.filePath(QStringLiteral("no-such-folder/out.TXT")));

    EXPECT_FALSE(SaveAsDialog(ui, QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")));

    // One box in all: the box that names the saved file must not follow the error.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("mnuFileSaveAsDialog_Click"));
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QLatin1String("Error: ")));
}
