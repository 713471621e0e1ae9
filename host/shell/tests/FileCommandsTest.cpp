/*
 * Drives the file commands through a command registry, the same way a caller would, against a
 * temporary data folder that sits beside a folder named outside. SetUp creates both folders and
 * registers the commands scoped to the data folder. run prepares a command by name and only then
 * runs it, so a failure in either step comes back as the same kind of outcome. The tests cover a
 * full round of writing, listing and removing; refusal of paths that leave the data folder by
 * "..", by an absolute path or through a link; listings that do not follow links; and the wording
 * of failures.
 */
#include "shell/FileCommands.h"

#include "bridge/CommandRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvane {
namespace {

class FileCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir deletes its folder when the fixture is destroyed, so every test starts
        // from an empty data folder.
        ASSERT_TRUE(m_temp.isValid());
        ASSERT_TRUE(QDir(m_temp.path()).mkpath("Brenwick"));
        ASSERT_TRUE(QDir(m_temp.path()).mkpath("outside"));
        m_root = QDir(m_temp.path()).filePath("Brenwick");
        // The commands are bound to the root path as built here. Expected paths in the tests come
        // from inRoot instead, because the commands report paths resolved through links.
        ASSERT_TRUE(m_registry.add(fileCommands(m_root)));
    }

    CommandOutcome run(const QString &name, const QJsonObject &args)
    {
        // A preparation error is turned into a failed outcome, so tests check unknown commands,
        // bad arguments and refusals through the same ok() and failure fields.
        const auto prepared = m_registry.prepare(name, args);
        if (!prepared)
            return CommandOutcome::failed(prepared.error());
        return prepared.value().run(CommandCall{prepared.value().args, {}});
    }

    // Builds the expected absolute path from the root with every link resolved. Tests pass it
    // through toNativeSeparators before comparing it with what the commands report.
    QString inRoot(const QString &path) const { return QDir(m_root).canonicalPath() + "/" + path; }

    QTemporaryDir m_temp;
    QString m_root;
    CommandRegistry m_registry;
};

TEST_F(FileCommands, WriteReadCopyRenameAndRemoveWithinTheDataFolder)
{
    // recursive lets one call create both projects and projects/one.
    ASSERT_TRUE(run("create_dir", {{"path", "projects/one"}, {"recursive", true}}).ok());
    ASSERT_TRUE(run("write_text_file", {{"path", "projects/one/notes.txt"}, {"contents", "Grüße\n"}}).ok());
    EXPECT_EQ(run("read_text_file", {{"path", "projects/one/notes.txt"}}).value.toString(), "Grüße\n");
    ASSERT_TRUE(run("copy_file", {{"source", "projects/one/notes.txt"}, {"destination", "copy.txt"}}).ok());
    ASSERT_TRUE(run("rename_file", {{"oldPath", "copy.txt"}, {"newPath", "renamed.txt"}}).ok());
    EXPECT_FALSE(run("exists", {{"path", "copy.txt"}}).value.toBool());
    EXPECT_TRUE(run("exists", {{"path", "renamed.txt"}}).value.toBool());

    // At this point the root holds the projects folder and renamed.txt, which was copy.txt before
    // the rename. The expected order puts projects first, and only folder entries carry children,
    // nested to any depth.
    const QJsonArray tree = run("read_dir", {{"path", ""}, {"recursive", true}}).value.toArray();
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree.at(0).toObject().value("name").toString(), "projects");
    const QJsonObject one = tree.at(0).toObject().value("children").toArray().at(0).toObject();
    // Paths in a listing are absolute, with links resolved and native separators.
    EXPECT_EQ(one.value("path").toString(), QDir::toNativeSeparators(inRoot("projects/one")));
    EXPECT_EQ(one.value("children").toArray().at(0).toObject().value("name").toString(), "notes.txt");
    EXPECT_FALSE(tree.at(1).toObject().contains("children")) << "a file has no children";
    // Without recursive, a folder entry carries no children key at all, not even an empty one.
    const QJsonArray flat = run("read_dir", {{"path", ""}, {"recursive", false}}).value.toArray();
    EXPECT_FALSE(flat.at(0).toObject().contains("children"));

    ASSERT_TRUE(run("remove_file", {{"path", "renamed.txt"}}).ok());
    // projects still holds one/notes.txt, so a non-recursive removal must fail. The recursive
    // removal then succeeds and leaves the root empty.
    EXPECT_FALSE(run("remove_dir", {{"path", "projects"}, {"recursive", false}}).ok()) << "not empty";
    ASSERT_TRUE(run("remove_dir", {{"path", "projects"}, {"recursive", true}}).ok());
    EXPECT_TRUE(run("read_dir", {{"path", ""}, {"recursive", true}}).value.toArray().isEmpty());
}

TEST_F(FileCommands, RefuseEveryPathOutsideTheDataFolder)
{
    QFile secret(QDir(m_temp.path()).filePath("outside/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    // escape is a link inside the root that points to the outside folder. A path through it looks
    // inside by name but lands outside.
    ASSERT_TRUE(QFile::link(QDir(m_temp.path()).filePath("outside"), QDir(m_root).filePath("escape")));
    ASSERT_TRUE(run("write_text_file", {{"path", "inside.txt"}, {"contents", "x"}}).ok());

    // Each attempt leaves the root by one road: "..", an absolute path, or the escape link.
    // Between them they cover reading, writing, removing, creating, both ends of a copy, the
    // target of a rename, an existence check and a listing.
    const QList<std::pair<QString, QJsonObject>> attempts = {
        {"read_text_file", {{"path", "../outside/secret.txt"}}},
        {"read_text_file", {{"path", "escape/secret.txt"}}},
        {"write_text_file", {{"path", "escape/planted.txt"}, {"contents", "x"}}},
        {"remove_file", {{"path", "escape/secret.txt"}}},
        {"remove_dir", {{"path", "escape"}, {"recursive", true}}},
        {"create_dir", {{"path", "../made"}, {"recursive", true}}},
        {"copy_file", {{"source", "inside.txt"}, {"destination", "../outside/copied.txt"}}},
        {"copy_file", {{"source", "escape/secret.txt"}, {"destination", "stolen.txt"}}},
        {"rename_file", {{"oldPath", "inside.txt"}, {"newPath", "/tmp/moved.txt"}}},
        {"exists", {{"path", "/etc/passwd"}}},
        {"read_dir", {{"path", "escape"}, {"recursive", false}}},
    };
    for (const auto &[name, args] : attempts) {
        const CommandOutcome outcome = run(name, args);
        ASSERT_FALSE(outcome.ok()) << name.toStdString();
        // Every refusal must use the same wording, which is the wording the path scope check
        // gives.
        EXPECT_TRUE(outcome.failure->contains("is outside the application data folder")) << outcome.failure->toStdString();
    }
    // The files outside are checked directly on disk. A command that did part of its work before
    // reporting failure would still be caught here.
    EXPECT_TRUE(QFile::exists(QDir(m_temp.path()).filePath("outside/secret.txt")));
    EXPECT_FALSE(QFile::exists(QDir(m_temp.path()).filePath("outside/planted.txt")));
    EXPECT_FALSE(QFile::exists(QDir(m_temp.path()).filePath("outside/copied.txt")));
    EXPECT_FALSE(QFile::exists(QDir(m_root).filePath("stolen.txt")));
}

TEST_F(FileCommands, RecursiveListingDoesNotFollowLinks)
{
    ASSERT_TRUE(QFile::link(QDir(m_temp.path()).filePath("outside"), QDir(m_root).filePath("escape")));
    // loop points at the root itself, so following links while recursing would never end. Both
    // links must appear as entries without children.
    ASSERT_TRUE(QFile::link(m_root, QDir(m_root).filePath("loop")));
    const QJsonArray tree = run("read_dir", {{"path", ""}, {"recursive", true}}).value.toArray();
    ASSERT_EQ(tree.size(), 2);
    for (const QJsonValue &entry : tree)
        EXPECT_FALSE(entry.toObject().contains("children")) << entry.toObject().value("name").toString().toStdString();
}

TEST_F(FileCommands, FailuresNameThePathAndTheCause)
{
    const CommandOutcome missing = run("read_text_file", {{"path", "nope.txt"}});
    ASSERT_FALSE(missing.ok());
    // A failure names the path with links resolved and in native form, followed by the system's
    // error text.
    EXPECT_EQ(*missing.failure, QStringLiteral("failed to read %1: No such file or directory").arg(QDir::toNativeSeparators(inRoot("nope.txt"))));
    const CommandOutcome noFolder = run("write_text_file", {{"path", "no/such/folder.txt"}, {"contents", "x"}});
    ASSERT_FALSE(noFolder.ok());
    EXPECT_TRUE(noFolder.failure->startsWith("failed to write ")) << noFolder.failure->toStdString();
    EXPECT_FALSE(run("read_dir", {{"path", "nope"}, {"recursive", false}}).ok());
    EXPECT_FALSE(run("copy_file", {{"source", "nope"}, {"destination", "x"}}).ok());
}

TEST_F(FileCommands, AFifoIsNotReadAndHoldsNothing)
{
    // A FIFO with no writer makes an ordinary open for reading wait. The command must refuse it
    // within a second, with its own wording.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inRoot("pipe.txt")).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    const CommandOutcome read = run("read_text_file", {{"path", "pipe.txt"}});
    EXPECT_LT(clock.elapsed(), 1000) << "a FIFO without a writer must not be waited on";
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(*read.failure, QStringLiteral("failed to read %1: it is not a regular file").arg(QDir::toNativeSeparators(inRoot("pipe.txt"))));
}

} // namespace
} // namespace corvane
