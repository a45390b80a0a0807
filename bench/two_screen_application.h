// The QApplication of the benchmarks that draw through the program's own
// view: without a display it gets two screens, one of ratio 1 and one of
// ratio 2, so each benchmark can measure both.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTemporaryFile>
#include <QWidget>
#include <QWindow>

#include "shell/documents/document_prompts.h"

namespace trellion::bench {

// Answers every question of a document with no, and says nothing.
struct SilentPrompts : DocumentPrompts {
    int askSaveChanges(const QString&) override { return 0; }
    bool askSaveName(const QString&, QString*, int*) override { return false; }
    void showMessage(const QString&) override {}
};

inline void ensureTwoScreenApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() != nullptr) return;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    static QTemporaryFile screens;
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(R"({"screens": [
            {"name": "plain", "x": 0, "y": 0, "width": 1920, "height": 1080},
            {"name": "scaled", "x": 1920, "y": 0, "width": 3840, "height": 2160, "dpr": 2}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    new QApplication(argc, argv);
}

// The screen of that ratio, or null.
inline QScreen* screenOfRatio(double ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio) return screen;
    return nullptr;
}

// Shows the view at 1920 by 1080 on the screen of that ratio (where there is
// one), on that screen's own ground: a window placed on the other would go
// back there, and change its ratio, once shown.
inline void showOnScreenOfRatio(QWidget& view, double ratio) {
    if (QScreen* screen = screenOfRatio(ratio)) {
        view.winId();
        view.windowHandle()->setScreen(screen);
        view.move(screen->geometry().topLeft());
    }
    view.resize(1920, 1080);
    view.show();
    QApplication::processEvents();
}

}  // namespace trellion::bench
