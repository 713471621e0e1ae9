#pragma once

#include <QJsonObject>
#include <QString>

namespace corvane {

// What the system says about a port the app could not open, gathered on Linux.
struct PortAccessFacts {
    bool exists = false;
    bool canOpen = false;            // read and write access for this process
    QString device;                  // the device node the port resolves to
    QString group;                   // the node's group
    bool groupCanReadWrite = false;  // whether that group's bits would let its members in
    QString user;
    bool userListedInGroup = false;  // the account database lists the user in the group
    bool sessionInGroup = false;     // the running session carries the group
    QString installedRule;           // path of the installed udev rule, empty when none
    QString shippedRule;             // the rule file the app ships, empty when not found
};

// What to tell the user about the group that owns the device.
enum class GroupAdvice {
    None,      // the group would not help, or the user already has it
    AddUser,   // add the user to the group, then log in again
    LogInAgain // the user is listed in the group but this session started before
};

struct PortAccessDiagnosis {
    QString cause; // "permission", "none" (the port opens: busy or another fault) or "not-found"
    GroupAdvice groupAdvice = GroupAdvice::None;
    PortAccessFacts facts;
};

PortAccessDiagnosis diagnosePortAccess(const PortAccessFacts &facts);

// {cause, port, device, user, group, groupAdvice, installedRule, shippedRule}; paths null when absent.
QJsonObject toJson(const PortAccessDiagnosis &diagnosis, const QString &port);

} // namespace corvane
