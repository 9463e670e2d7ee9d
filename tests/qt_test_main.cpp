// qt_test_main.cpp -- one QApplication for the tests of the window driver
// and of live reload, each process with settings and bookmarks of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Each test process keeps the reader's settings and bookmarks in a
    // folder of its own: the tests run side by side, and never in the user's.
    char own[] = "/tmp/tvaro-desktop-tests-XXXXXX";
    if (!mkdtemp(own)) return 1;
    const std::string config = std::string(own) + "/config", data = std::string(own) + "/data";
    mkdir(config.c_str(), 0700);
    mkdir(data.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    int status;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(own);
    return status;
}
