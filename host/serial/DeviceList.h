#pragma once

#include "core/Result.h"
#include "serial/Device.h"

#include <QSet>
#include <QStringList>

#include <mutex>

namespace corvane {

// The system's tag ports in enumeration order, then each extra port that exists
// as a tag with product ID 0 (how the simulated tag is found).
Result<QList<Device>> listTagDevices(const QStringList &extraPorts);

// The ports a listing has answered so far: the only ones, beside the extra ports, whose presence
// is looked up. Used from any thread.
class ListedPorts {
public:
    void note(const QList<Device> &devices);
    bool contains(const QString &port) const;

private:
    mutable std::mutex m_mutex;
    QSet<QString> m_ports;
};

// Whether the tag port `port`, as listed above, is still there. Where ports are device files
// this is a look at the file (a tag unplugged takes its file with it), where a full listing
// reads the attributes of every terminal of the system; elsewhere the listing decides. A port
// neither listed nor given with --extra-port is not a tag's: false, whatever is at that path.
Result<bool> tagPortPresent(const QString &port, const QStringList &extraPorts, const ListedPorts &listed);

} // namespace corvane
