#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs inside a QApplication on the offscreen platform unless the
// caller chose another one (for example xcb under Xvfb).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
