// bare_qt.cpp -- the smallest Qt program on the offscreen platform: it
// starts the GUI application and exits. The headless player's start-up
// cost is measured against it.
#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return 0;
}
