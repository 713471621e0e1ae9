#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace corvane {

// One listed tag port.
struct Device {
    quint16 vid = 0;
    quint16 pid = 0;
    QString port; // the name used to open the port

    friend bool operator==(const Device &, const Device &) = default;
};

QJsonObject toJson(const Device &device);
QJsonArray toJson(const QList<Device> &devices);
// The same list as JSON text with each device's members in the order vid, pid, port.
QString toOrderedJsonText(const QList<Device> &devices);

} // namespace corvane
