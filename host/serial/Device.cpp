/*
 * Turns listed devices into JSON, either as Qt JSON values or as text whose objects keep the
 * member order vid, pid, port, which QJsonObject does not keep because it sorts its keys.
 */
#include "serial/Device.h"

#include <QJsonDocument>
#include <QStringList>

namespace corvane {

QJsonObject toJson(const Device &device)
{
    return QJsonObject{
        {QStringLiteral("vid"), device.vid},
        {QStringLiteral("pid"), device.pid},
        {QStringLiteral("port"), device.port},
    };
}

QJsonArray toJson(const QList<Device> &devices)
{
    QJsonArray array;
    for (const Device &device : devices)
        array.append(toJson(device));
    return array;
}

QString toOrderedJsonText(const QList<Device> &devices)
{
    QStringList objects;
    objects.reserve(devices.size());
    for (const Device &device : devices) {
        // A one-element array is the simplest way to get the port name escaped as a JSON string.
        const QString quotedPort = QString::fromUtf8(QJsonDocument(QJsonArray{device.port}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        // vid and pid are written as plain decimal numbers.
        objects.append(QStringLiteral("{\"vid\":%1,\"pid\":%2,\"port\":%3}").arg(device.vid).arg(device.pid).arg(quotedPort));
    }
    return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace corvane
