/*
 * Tests dialogStartFolder's choice among the last folder used, Documents and home, all inside a
 * temporary tree, and checks that DialogFolder starts in the folder of the last chosen file.
 */
#include "shell/DialogFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(DialogStartFolder, LastUsedWhileItExistsElseDocumentsElseHome)
{
    QTemporaryDir root;
    const QDir base(root.path());
    ASSERT_TRUE(base.mkpath("home/Documents") && base.mkpath("firmware"));
    const QString home = base.filePath("home");
    const QString documents = base.filePath("home/Documents");
    const QString lastUsed = base.filePath("firmware");
    const QString gone = base.filePath("unplugged-stick");
    // The last folder wins while it exists; an empty or vanished one falls back to Documents if
    // that exists, else to home. "home/Dokumente" is never created, so that case gets home.
    const struct {
        const char *name;
        QString lastUsed;
        QString documents;
        QString expected;
    } cases[] = {
        {"the last folder used", lastUsed, documents, lastUsed},
        {"nothing used yet: Documents", "", documents, documents},
        {"the last folder is gone: Documents", gone, documents, documents},
        {"no Documents folder: home", "", base.filePath("home/Dokumente"), home},
        {"Documents unknown: home", gone, "", home},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dialogStartFolder(c.lastUsed, c.documents, home), c.expected) << c.name;
}

TEST(DialogFolder, RemembersTheFolderOfTheChosenFile)
{
    QTemporaryDir chosen;
    DialogFolder folder;
    // tag.bin is never created: only the folder part of the path is remembered and returned.
    folder.remember(QDir(chosen.path()).filePath("tag.bin"));
    EXPECT_EQ(folder.startFolder(), chosen.path());
}

} // namespace
} // namespace corvane
