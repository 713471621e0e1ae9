#include "serial/Device.h"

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

} // namespace corvane
