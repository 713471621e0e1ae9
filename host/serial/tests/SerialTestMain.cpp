#include <QCoreApplication>

#include <gtest/gtest.h>

// The serial port creates socket notifiers, which want a Qt application in the process.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
