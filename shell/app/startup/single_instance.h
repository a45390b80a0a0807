// One running copy per user and display. The first start listens on a local
// server named after the main window; a later start hands its documents'
// absolute paths over and ends. A socket left behind by a crashed copy
// refuses every connection, so the new start removes it and listens itself;
// a live copy that takes no connection in time keeps its name, and the new
// start runs beside it.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <functional>

namespace trellion {

class SingleInstance : public QObject {
  public:
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class HandOver {
        Taken,          // a running copy took the paths
        NoCopyRunning,  // nobody listens on the name (a crashed copy's socket at most)
        NoAnswer,       // a copy holds the name but took no connection in time
    };
    // Sends the paths to a running copy.
    HandOver handOver(const QStringList& paths, int timeoutMs = 2000);
    // Becomes the running copy; false when the server cannot listen, or when
    // a live copy holds the name.
    bool listen();

    // Called with the paths of each hand-over (documents to open and the
    // window to raise).
    std::function<void(const QStringList& paths)> received;

  private:
    void acceptConnection();

    QString name_;
    QLocalServer server_;
};

}  // namespace trellion
