// Test main for widget tests that run at a device pixel ratio given on the command line
// ("--scale=2"): the ratio must be in the environment before the application starts.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    const char* scale = "1";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            scale = argv[i] + 8;
    }
    qputenv("QT_SCALE_FACTOR", scale);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
