/*
 * Checks that installedUdevRule, given a root folder, reports the rule file udev would use from
 * that root, or an empty string when none applies. Each case builds a fresh temporary root, puts
 * empty rule files or /dev/null links in the listed folders, and compares the reported path with
 * the expected folder joined under that root.
 */
#include "serial/UdevRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A file system root with our rule placed in some folders, as installs leave it.
struct Root {
    QTemporaryDir dir;

    // Creates the folder under the temporary root and an empty rule file in it, and returns the
    // file's full path. It uses EXPECT rather than ASSERT because gtest's ASSERT macros need a
    // function returning void.
    QString place(const QString &folder)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(folder));
        const QString rule = QDir(dir.path()).filePath(folder + "/70-corvane.rules");
        QFile file(rule);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return rule;
    }

    // A link to /dev/null is how the masked case is built: its expected answer is none, even
    // though a real rule file sits in the package folder.
    void mask(const QString &folder)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(folder));
        EXPECT_TRUE(QFile::link("/dev/null", QDir(dir.path()).filePath(folder + "/70-corvane.rules")));
    }
};

TEST(InstalledUdevRule, IsFoundInEveryFolderUdevReadsAndOnlyThere)
{
    const struct {
        const char *name;
        QStringList placed;
        QStringList masked;
        QString found; // folder of the rule reported, empty for none
    } cases[] = {
        {"a package for Debian", {"usr/lib/udev/rules.d"}, {}, "usr/lib/udev/rules.d"},
        {"an install to /usr/local", {"usr/local/lib/udev/rules.d"}, {}, "usr/local/lib/udev/rules.d"},
        {"copied by hand", {"etc/udev/rules.d"}, {}, "etc/udev/rules.d"},
        {"for this boot only", {"run/udev/rules.d"}, {}, "run/udev/rules.d"},
        {"a system without a merged /usr", {"lib/udev/rules.d"}, {}, "lib/udev/rules.d"},
        {"the copy in /etc hides the package's", {"usr/lib/udev/rules.d", "etc/udev/rules.d"}, {}, "etc/udev/rules.d"},
        {"masked in /etc", {"usr/lib/udev/rules.d"}, {"etc/udev/rules.d"}, ""},
        {"only where udev does not look", {"usr/share/corvane", "usr/local/share/corvane"}, {}, ""},
        {"nowhere", {}, {}, ""},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh root, so files from an earlier case never reach the next one;
        // QTemporaryDir removes the folder when root goes out of scope.
        Root root;
        for (const QString &folder : c.placed)
            root.place(folder);
        for (const QString &folder : c.masked)
            root.mask(folder);
        // An empty found means no rule. Otherwise the expected value is the full path under this
        // case's root, e.g. root + "/etc/udev/rules.d/70-corvane.rules".
        const QString expected = c.found.isEmpty() ? QString() : QDir(root.dir.path()).filePath(c.found + "/70-corvane.rules");
        EXPECT_EQ(installedUdevRule(root.dir.path()), expected) << c.name;
    }
}

} // namespace
} // namespace corvane
