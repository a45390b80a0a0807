// The one QGuiApplication a benchmark that measures text through the Qt port
// needs; made on first call and kept for the process.
#pragma once

#include <QGuiApplication>

namespace trellion::bench {

inline void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
}

}  // namespace trellion::bench
