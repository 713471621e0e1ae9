/*
 * Tests pathInScope, which turns a requested path into an absolute path inside a data folder, with
 * links resolved, or refuses it. SetUp builds a data folder with a file and nested folders, and a
 * folder outside it. It also adds four links: one to the outside folder, one to an outside file,
 * one to a folder inside, and one whose target does not exist. Requested paths may be relative or
 * absolute and need not exist yet.
 */
#include "shell/PathScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A data folder with a file, a sub-folder, links that stay inside and links that point out.
class PathScope : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        const QDir top(m_temp.path());
        ASSERT_TRUE(top.mkpath("Brenwick/projects/a"));
        ASSERT_TRUE(top.mkpath("outside"));
        writeFile(top.filePath("Brenwick/config.json"));
        writeFile(top.filePath("outside/secret.txt"));
        ASSERT_TRUE(QFile::link(top.filePath("outside"), top.filePath("Brenwick/escape")));
        ASSERT_TRUE(QFile::link(top.filePath("outside/secret.txt"), top.filePath("Brenwick/secret-link")));
        ASSERT_TRUE(QFile::link(top.filePath("Brenwick/projects"), top.filePath("Brenwick/inside-link")));
        ASSERT_TRUE(QFile::link(top.filePath("outside/not-yet"), top.filePath("Brenwick/dangling")));
        m_root = top.filePath("Brenwick");
        // Results are compared against the root with its links resolved, since that is the form
        // pathInScope answers with.
        m_canonicalRoot = QDir(m_root).canonicalPath();
    }

    static void writeFile(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }

    QTemporaryDir m_temp;
    QString m_root;
    QString m_canonicalRoot;
};

TEST_F(PathScope, AdmitsPathsInsideTheDataFolder)
{
    // The empty path and "." both name the root itself, so their expected suffix is empty.
    const QList<std::pair<QString, QString>> cases = {
        {"config.json", "/config.json"},
        {"", ""},
        {".", ""},
        {"projects/a", "/projects/a"},
        {"projects/a/new-file.txt", "/projects/a/new-file.txt"},         // does not exist yet
        {"projects/new/deeper/file.txt", "/projects/new/deeper/file.txt"}, // nor do its folders
        {"projects/../config.json", "/config.json"},                       // ".." that stays inside
        {"inside-link/a", "/projects/a"},                                  // a link that stays inside resolves
    };
    for (const auto &[requested, expected] : cases) {
        const Result<QString> path = pathInScope(m_root, requested);
        ASSERT_TRUE(path.ok()) << requested.toStdString() << ": " << path.error().toStdString();
        EXPECT_EQ(path.value(), m_canonicalRoot + expected) << requested.toStdString();
    }
    // An absolute path inside the root is admitted as well, and it comes back with its links
    // resolved.
    const Result<QString> absolute = pathInScope(m_root, m_root + "/config.json");
    ASSERT_TRUE(absolute.ok());
    EXPECT_EQ(absolute.value(), m_canonicalRoot + "/config.json");
}

TEST_F(PathScope, RefusesPathsThatLeaveTheDataFolder)
{
    // escape/new-file.txt does not exist, but its parent resolves outside, so it is refused. The
    // last case shares the root's name as a plain string prefix yet is a different folder.
    const QStringList refused = {
        "..",
        "../outside/secret.txt",
        "projects/../../outside",
        "escape",                  // link to a folder outside
        "escape/secret.txt",
        "escape/new-file.txt",     // creating through the link would land outside
        "secret-link",             // link to a file outside
        "/etc/passwd",
        QDir(m_temp.path()).filePath("outside/secret.txt"),
        QDir(m_temp.path()).filePath("Brenwick-other/file"), // shares the prefix, not the folder
    };
    for (const QString &requested : refused) {
        const Result<QString> path = pathInScope(m_root, requested);
        ASSERT_FALSE(path.ok()) << requested.toStdString() << " -> " << path.value().toStdString();
        // The refusal quotes the path as it was requested, not as it resolved.
        EXPECT_EQ(path.error(), QStringLiteral("path %1 is outside the application data folder").arg(requested));
    }
}

TEST_F(PathScope, RefusesBrokenLinksSinceWritingThroughThemWouldCreateTheirTarget)
{
    // dangling points at a missing file outside the root. Writing through it would create that
    // file, so it gets its own refusal text.
    const Result<QString> path = pathInScope(m_root, "dangling");
    ASSERT_FALSE(path.ok());
    EXPECT_TRUE(path.error().contains("broken symbolic link")) << path.error().toStdString();
}

TEST_F(PathScope, WorksBeforeTheDataFolderExists)
{
    const QString missingRoot = QDir(m_temp.path()).filePath("NotYet");
    // A root that does not exist yet is resolved through its existing parent. The result is the
    // temporary folder with links resolved, followed by NotYet/config.json. Leaving by ".." is
    // still caught.
    const Result<QString> path = pathInScope(missingRoot, "config.json");
    ASSERT_TRUE(path.ok()) << path.error().toStdString();
    EXPECT_EQ(path.value(), QDir(m_temp.path()).canonicalPath() + "/NotYet/config.json");
    EXPECT_FALSE(pathInScope(missingRoot, "../Brenwick/config.json").ok());
}

} // namespace
} // namespace corvane
