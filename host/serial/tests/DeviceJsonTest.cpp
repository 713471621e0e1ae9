/*
 * Checks the JSON forms of a device list: toJson gives objects with exactly vid, pid and port,
 * numbers and text, in list order, and toOrderedJsonText writes the keys in vid, pid, port order,
 * escapes quotes in the port and turns an empty list into "[]".
 */
#include "serial/Device.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(DeviceJson, HoldsNumericIdsAndThePortNameInListOrder)
{
    const QList<Device> devices{{0xAEF0, 0x1234, QStringLiteral("COM5")}, {0xAEF0, 0, QStringLiteral("/dev/pts/4")}};
    const QJsonArray array = toJson(devices);
    ASSERT_EQ(array.size(), 2);

    const QJsonObject first = array.at(0).toObject();
    EXPECT_EQ(first.size(), 3);
    EXPECT_TRUE(first.value(QStringLiteral("vid")).isDouble());
    // 0xAEF0 is 44784, so the vendor id is written as a plain decimal number, not as hex text.
    EXPECT_EQ(first.value(QStringLiteral("vid")).toInt(), 44784);
    EXPECT_EQ(first.value(QStringLiteral("pid")).toInt(), 0x1234);
    EXPECT_EQ(first.value(QStringLiteral("port")).toString(), QStringLiteral("COM5"));
    EXPECT_EQ(array.at(1).toObject().value(QStringLiteral("port")).toString(), QStringLiteral("/dev/pts/4"));
}

TEST(DeviceJson, OrderedTextKeepsVidPidPortAndEscapesThePort)
{
    const QList<Device> devices{{0xAEF0, 7, QStringLiteral("/dev/odd \"name\"")}, {0xAEF0, 0, QStringLiteral("COM5")}};
    EXPECT_EQ(toOrderedJsonText(devices),
              QStringLiteral(R"([{"vid":44784,"pid":7,"port":"/dev/odd \"name\""},{"vid":44784,"pid":0,"port":"COM5"}])"));
    EXPECT_EQ(toOrderedJsonText({}), QStringLiteral("[]"));
}

} // namespace
} // namespace corvane
