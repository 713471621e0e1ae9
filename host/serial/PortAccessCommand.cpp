/*
 * Defines the diagnose_port command: it admits the requested port, then on Linux gathers file,
 * group and account facts about it and returns the diagnosis as JSON, while elsewhere it reports
 * the cause as unsupported. gatherFacts reads the canonical device node, its group and mode bits,
 * the groups the user is listed in and those the process carries, along with where the udev rule
 * is installed and where the shipped copy is.
 */
#include "serial/PortAccessCommand.h"

#include "serial/PortAccess.h"
#include "serial/PortAdmission.h"
#include "serial/UdevRule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#endif

namespace corvane {

static const QString kRuleName = QString::fromLatin1(kUdevRuleName);

// Returns the absolute path of the first candidate that exists, or an empty string.
static QString firstExisting(const QStringList &candidates)
{
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    return {};
}

// The rule file the app ships: in an installed package, or in the source tree beside a build.
static QString shippedRule()
{
    // In order: the package's share folder beside the binary, the system share folder, then
    // packaging/linux in the source tree.
    const QDir app(QCoreApplication::applicationDirPath());
    return firstExisting({app.filePath(QStringLiteral("../share/corvane/")) + kRuleName,
                          QStringLiteral("/usr/share/corvane/") + kRuleName,
                          app.filePath(QStringLiteral("../packaging/linux/")) + kRuleName});
}

#ifdef Q_OS_LINUX
static QString groupName(gid_t gid)
{
    // getgrgid_r needs storage for the entry's strings; if the lookup fails or finds no group, the
    // name stays empty.
    std::vector<char> buffer(16384);
    group entry {};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return {};
}

static bool contains(const std::vector<gid_t> &groups, gid_t gid)
{
    for (gid_t each : groups)
        if (each == gid)
            return true;
    return false;
}

static PortAccessFacts gatherFacts(const QString &port)
{
    PortAccessFacts facts;
    const QFileInfo info(port);
    // canonicalFilePath follows symlinks and is empty for a path that does not exist, which is
    // where exists comes from.
    facts.device = info.canonicalFilePath();
    facts.exists = !facts.device.isEmpty();
    // The rule paths are filled before the existence check, so a missing port still reports them.
    facts.installedRule = installedUdevRule();
    facts.shippedRule = shippedRule();
    if (!facts.exists)
        return facts;
    const QByteArray node = facts.device.toLocal8Bit();
    // access tests the process's real user and group IDs against the node.
    facts.canOpen = ::access(node.constData(), R_OK | W_OK) == 0;
    struct stat status {};
    if (::stat(node.constData(), &status) != 0)
        return facts;
    facts.group = groupName(status.st_gid);
    // Both group bits must be set; read or write alone does not count.
    facts.groupCanReadWrite = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);

    std::vector<char> buffer(16384);
    passwd account {};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &found) == 0 && found) {
        facts.user = QString::fromLocal8Bit(found->pw_name);
        // getgrouplist returns -1 when 64 entries are too few and sets count to the number needed;
        // the second call fills the resized list.
        int count = 64;
        std::vector<gid_t> listed(count);
        if (::getgrouplist(found->pw_name, found->pw_gid, listed.data(), &count) < 0) {
            listed.resize(count);
            ::getgrouplist(found->pw_name, found->pw_gid, listed.data(), &count);
        }
        // Trims to the count actually filled, never below zero.
        listed.resize(count > 0 ? count : 0);
        facts.userListedInGroup = contains(listed, status.st_gid);
    }
    // getgroups with 0 returns the number of supplementary groups; an error or zero leaves the
    // session list empty.
    const int sessionCount = ::getgroups(0, nullptr);
    std::vector<gid_t> session(sessionCount > 0 ? sessionCount : 0);
    if (sessionCount > 0)
        session.resize(std::max(0, ::getgroups(sessionCount, session.data())));
    // The effective group is tested on its own, since the supplementary list need not include it.
    facts.sessionInGroup = ::getegid() == status.st_gid || contains(session, status.st_gid);
    return facts;
}
#endif

CommandSpec diagnosePortCommand(const QStringList &extraPorts)
{
    return CommandSpec{
        QStringLiteral("diagnose_port"),
        {{QStringLiteral("port"), ArgType::Text}},
        [extraPorts](const CommandCall &call) {
            const QString port = call.text(QStringLiteral("port"));
            // The port is admitted against the extra ports before any fact is gathered; a refused
            // port fails with the admission's message.
            if (Status admitted = admitHostPort(port, extraPorts); !admitted)
                return CommandOutcome::failed(admitted.error());
#ifdef Q_OS_LINUX
            return CommandOutcome::success(toJson(diagnosePortAccess(gatherFacts(port)), port));
#else
            // Only Linux guards its serial ports with file permissions that the user can fix.
            return CommandOutcome::success(QJsonObject{{QStringLiteral("cause"), QStringLiteral("unsupported")},
                                                       {QStringLiteral("port"), port}});
#endif
        },
    };
}

} // namespace corvane
