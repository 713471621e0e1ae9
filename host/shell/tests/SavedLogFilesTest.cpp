/*
 * Tests the record of saved log files a user chose. Only a granted file may be read, and files
 * that opened as logs are kept as a recent list in a JSON file in the settings folder. grant
 * admits a file; read answers its text or the reason it cannot; remember puts a file that was
 * granted, or is already on the list, at the front of the list; recent reads the list back, drops
 * files that are gone and names them once. The same operations are also driven as bridge commands,
 * alongside swapped files, damaged lists and dropped files.
 */
#include "shell/FileDrop.h"
#include "shell/SavedLogFiles.h"

#include "bridge/CommandRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

class SavedLogs : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // that return void.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = QDir(m_temp.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A folder under the temporary one. It is not created here, and the tests that need it to
    // exist create it first.
    QString settings() const { return QDir(m_temp.path()).filePath("config/Brenwick/Corvane"); }

    QStringList listed(SavedLogFiles &files) { return files.recent().files; }

    QTemporaryDir m_temp;
};

TEST_F(SavedLogs, OnlyChosenFilesAreRead)
{
    SavedLogFiles files(settings());
    const QString chosen = write("flight.csv", "header\n1\n");
    const QString other = write("other.csv", "secret\n");
    // Only this file is granted; other.csv beside it is not.
    files.grant(chosen);

    const auto read = files.read(chosen);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value(), "header\n1\n");

    // Another spelling of a granted path is the same file; a file beside it is not granted.
    EXPECT_TRUE(files.read(m_temp.path() + "/./sub/../flight.csv"));
    const auto refused = files.read(other);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains("only a file chosen in the open dialog")) << refused.error().toStdString();
    // An empty path and a file that was never granted are both refused. remember refuses an
    // ungranted file as well.
    EXPECT_FALSE(files.read(""));
    EXPECT_FALSE(files.remember(other));
    EXPECT_TRUE(listed(files).isEmpty()) << "a file read is listed only once it opened as a log";
}

TEST_F(SavedLogs, UnreadableFilesSayWhy)
{
    // The second argument sets the size limit for this instance to 1024 bytes, so a 1025-byte file
    // is one byte over it.
    SavedLogFiles files(settings(), 1024);
    const QString large = write("large.csv", QByteArray(1025, 'x'));
    const QString gone = write("gone.csv", "x");
    const QString folder = QDir(m_temp.path()).filePath("folder.csv");
    ASSERT_TRUE(QDir().mkpath(folder));
    // gone.csv is removed before it is granted, so grant takes a path whose file no longer exists,
    // and read reports that.
    QFile::remove(gone);
    for (const QString &path : {large, gone, folder})
        files.grant(path);

    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {large, "larger than any saved log"},
        {gone, "no longer exists"},
        {folder, "it is a folder"},
    };
    for (const auto &[path, reason] : cases) {
        const auto read = files.read(path);
        ASSERT_FALSE(read) << path.toStdString();
        EXPECT_TRUE(read.error().contains(reason)) << read.error().toStdString();
        // Every reason comes together with the path in native separators.
        EXPECT_TRUE(read.error().contains(QDir::toNativeSeparators(path))) << read.error().toStdString();
    }
}

TEST_F(SavedLogs, FiftyMegabytesAreRead)
{
    SavedLogFiles files(settings());
    // 50 MiB must be read whole with the default limit.
    const QString path = write("big.csv", QByteArray(50 * 1024 * 1024, '7'));
    files.grant(path);
    const auto read = files.read(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value().size(), 50 * 1024 * 1024);
}

TEST_F(SavedLogs, TheLastFiveReadAreKeptNewestFirst)
{
    QStringList paths;
    {
        // The inner scope destroys this instance before the next one loads the saved list.
        SavedLogFiles files(settings());
        // log0 to log6 are remembered in that order, and then log3 again. The list keeps five,
        // newest first: log3, log6, log5, log4, log2. log0 and log1 fell off.
        for (int i = 0; i < 7; ++i) {
            paths.append(write(QStringLiteral("log%1.csv").arg(i), "x"));
            files.grant(paths.last());
            ASSERT_TRUE(files.remember(paths.last()));
        }
        ASSERT_TRUE(files.remember(paths.at(3))) << "opening a listed file again moves it to the front";
    }
    // A new session: the list comes from the settings folder, and its files may be read again.
    SavedLogFiles next(settings());
    // isGranted does not report a file that is only on the saved list, yet read admits it.
    EXPECT_FALSE(next.isGranted(paths.at(6)));
    EXPECT_EQ(listed(next), (QStringList{paths.at(3), paths.at(6), paths.at(5), paths.at(4), paths.at(2)}));
    EXPECT_TRUE(next.read(paths.at(6)));
    EXPECT_FALSE(next.read(paths.at(0))) << "a file that fell off the list is no longer granted";
}

TEST_F(SavedLogs, GoneFilesAreDroppedFromTheListAndNamed)
{
    SavedLogFiles files(settings());
    const QString kept = write("kept.csv", "x");
    const QString removed = write("removed.csv", "x");
    for (const QString &path : {kept, removed}) {
        files.grant(path);
        ASSERT_TRUE(files.remember(path));
    }
    QFile::remove(removed);

    // recent checks each listed file on disk. kept stays in files, removed is reported in gone,
    // and the second call no longer names it.
    const SavedLogFiles::Recent recent = files.recent();
    EXPECT_EQ(recent.files, QStringList{kept});
    EXPECT_EQ(recent.gone, QStringList{removed});
    EXPECT_TRUE(recent.problem.isEmpty());
    EXPECT_TRUE(files.recent().gone.isEmpty()) << "the gone file is named once, then it is off the list";
}

TEST_F(SavedLogs, ADamagedListIsSaidAndStartsAgain)
{
    ASSERT_TRUE(QDir().mkpath(settings()));
    SavedLogFiles files(settings());
    // listFile is the path of the JSON file that holds the list.
    QFile list(files.listFile());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Text that is not JSON gives an empty list and a problem that calls the list damaged. The
    // call itself does not fail.
    list.write("{not json");
    list.close();
    const SavedLogFiles::Recent recent = files.recent();
    EXPECT_TRUE(recent.files.isEmpty());
    EXPECT_TRUE(recent.problem.contains("damaged")) << recent.problem.toStdString();
}

TEST_F(SavedLogs, CommandsAnswerTheTextAndTheList)
{
    auto files = std::make_shared<SavedLogFiles>(settings());
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(savedLogCommands(files)));
    const auto run = [&](const QString &name, const QJsonObject &args) {
        const auto prepared = registry.prepare(name, args);
        // A preparation failure becomes a failed outcome, just as in the bridge.
        return prepared ? prepared.value().run(CommandCall{prepared.value().args, {}}) : CommandOutcome::failed(prepared.error());
    };
    const QString path = write("flight.csv", "a,b\n");
    // Before the grant, the read command fails. After it, the same command answers the file's
    // text.
    EXPECT_FALSE(run("read_log_file", {{"path", path}}).ok());
    files->grant(path);
    EXPECT_EQ(run("read_log_file", {{"path", path}}).value.toString(), "a,b\n");
    EXPECT_TRUE(run("remember_log_file", {{"path", path}}).ok());
    const QJsonObject recent = run("recent_log_files", {}).value.toObject();
    // The listed path comes back in the form QDir::cleanPath gives it.
    EXPECT_EQ(recent.value("files").toArray(), QJsonArray{QDir::cleanPath(path)});
    EXPECT_EQ(recent.value("gone").toArray(), QJsonArray{});
}


// The file chosen is what is granted, not its name: whatever takes its place later is refused, at once.
TEST_F(SavedLogs, AChosenFileSwappedForAFifoALinkOrAnotherFileIsRefusedAtOnce)
{
    auto files = std::make_shared<SavedLogFiles>(settings());
    CommandRegistry registry;
    ASSERT_TRUE(registry.add(savedLogCommands(files)));
    const auto readCommand = [&](const QString &path) {
        const auto prepared = registry.prepare("read_log_file", QJsonObject{{"path", path}});
        return prepared.value().run(CommandCall{prepared.value().args, {}});
    };
    const QString secret = write("secret.txt", "root:x:0:0\n");
    const QString other = write("other.csv", "other\n");
    const QString chosen = QDir(m_temp.path()).filePath("flight.csv");
    // Made beside, then renamed over the chosen file: a new file there, never the chosen one's inode again.
    const QString beside = QDir(m_temp.path()).filePath("beside");
    // The encoded bytes are what the POSIX calls below take.
    const QByteArray besideName = QFile::encodeName(beside);

    // Each case replaces the chosen file by renaming something new over it: a FIFO, a link to
    // another file, or a copy of another file. Each must be refused with its own reason.
    const struct {
        const char *swap;
        std::function<void()> make;
        QString reason;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(besideName.constData(), 0600), 0); }, "it is not a regular file"},
        {"link", [&] { ASSERT_TRUE(QFile::link(secret, beside)); }, "it is a link now"},
        {"other file", [&] { ASSERT_TRUE(QFile::copy(other, beside)); }, "it is no longer the file that was chosen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.swap);
        // Every round starts with a fresh chosen file that is granted and read once, so it was
        // accepted before the swap.
        QFile::remove(chosen);
        write("flight.csv", "header\n1\n");
        files->grant(chosen);
        ASSERT_TRUE(files->read(chosen));
        c.make();
        // rename replaces the name in one step, so the chosen path now names the new object.
        ASSERT_EQ(::rename(besideName.constData(), QFile::encodeName(chosen).constData()), 0);

        QElapsedTimer clock;
        clock.start();
        const CommandOutcome outcome = readCommand(chosen);
        // The FIFO has no writer, so the read must not wait on it.
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(*outcome.failure, QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(chosen), c.reason));
    }
}

TEST_F(SavedLogs, ANameThatIsNotUtf8IsSaidSoRatherThanGone)
{
    // The 0xff byte can never appear in valid UTF-8. The file is made with POSIX calls so the name
    // keeps that byte as it is.
    const QByteArray name = QFile::encodeName(m_temp.path()) + "/flight-\xff.csv";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    SavedLogFiles files(settings());
    const QString chosen = QFile::decodeName(name); // as a dialog hands it over
    files.grant(chosen);
    const auto read = files.read(chosen);
    ASSERT_FALSE(read);
    // The error must blame the name, rather than say the file is gone.
    EXPECT_TRUE(read.error().endsWith("its name is not valid UTF-8, which Corvane cannot open; rename the file")) << read.error().toStdString();
}

TEST_F(SavedLogs, AVeryLongPathComesBackAsAShortMarkedExcerpt)
{
    SavedLogFiles files(settings());
    // The path is over a million characters long and was never granted. The error quotes only an
    // excerpt, ending in an ellipsis and the full length, and stays under 500 characters.
    const QString path = "/" + QString(1000000, u'a') + ".csv";
    const auto read = files.read(path);
    ASSERT_FALSE(read);
    EXPECT_LT(read.error().size(), 500);
    EXPECT_TRUE(read.error().contains(QStringLiteral("\u2026 (%1 characters)").arg(path.size()))) << read.error().left(300).toStdString();
}

TEST_F(SavedLogs, AChosenLinkGrantsTheFileItLedToWhenChosen)
{
    SavedLogFiles files(settings());
    const QString target = write("flight.csv", "a,b\n");
    const QString link = QDir(m_temp.path()).filePath("latest.csv");
    ASSERT_TRUE(QFile::link(target, link));
    // Granting a link admits the file it pointed at when it was granted, and reading through the
    // link works.
    files.grant(link);
    const auto read = files.read(link);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value(), "a,b\n");
}

TEST_F(SavedLogs, ALongDamagedListIsReadQuicklyAndOnlyItsFirstEntriesAreLookedAt)
{
    ASSERT_TRUE(QDir().mkpath(settings()));
    SavedLogFiles files(settings());
    const QString kept = write("kept.csv", "x");
    // Writes the list file as compact JSON, an object whose files array holds the given number of
    // entries.
    const auto writeList = [&](int entries, const std::function<QString(int)> &entry) {
        QJsonArray list;
        for (int i = 0; i < entries; ++i)
            list.append(entry(i));
        QFile file(files.listFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"files", list}}).toJson(QJsonDocument::Compact));
    };

    // 150,000 entries, megabytes: far beyond any list that was saved.
    writeList(150000, [&](int i) { return QDir(m_temp.path()).filePath(QStringLiteral("gone-%1.csv").arg(i)); });
    QElapsedTimer clock;
    clock.start();
    SavedLogFiles::Recent recent = files.recent();
    const qint64 large = clock.elapsed();
    // A list that long counts as damaged as a whole, and the answer comes within a second.
    EXPECT_TRUE(recent.files.isEmpty());
    EXPECT_TRUE(recent.problem.contains("damaged")) << recent.problem.toStdString();
    EXPECT_LT(large, 1000);

    // Within the size, every entry the same file: one listing of it, found without comparing each with each.
    writeList(20000, [&](int) { return kept; });
    clock.restart();
    recent = files.recent();
    const qint64 repeated = clock.elapsed();
    // Twenty thousand copies of one path collapse into a single listing, still within a second.
    EXPECT_EQ(recent.files, QStringList{kept});
    EXPECT_LT(repeated, 1000);
    std::printf("[   INFO   ] damaged list of 150000 entries read in %lld ms, 20000 repeated entries in %lld ms\n",
                static_cast<long long>(large), static_cast<long long>(repeated));
}

TEST_F(SavedLogs, ADropHandsOverOneLocalFile)
{
    const QString file = write("flight.csv", "x");
    // droppedFile answers a path only for exactly one local URL naming a file. Two URLs, a folder,
    // a web URL or a null payload all give an empty string.
    const auto dropped = [](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        return FileDrop::droppedFile(&data);
    };
    EXPECT_EQ(dropped({QUrl::fromLocalFile(file)}), file);
    EXPECT_EQ(dropped({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}), "") << "two files are not one log";
    EXPECT_EQ(dropped({QUrl::fromLocalFile(m_temp.path())}), "") << "a folder is no log";
    EXPECT_EQ(dropped({QUrl("https://example.org/flight.csv")}), "");
    EXPECT_EQ(FileDrop::droppedFile(nullptr), "");
}

} // namespace
} // namespace corvane
