// One running copy per user. The first start listens on a local server named
// after the main window; a later start hands its documents' absolute paths
// over and ends. A socket left behind by a crashed copy answers nobody, so
// the new start removes it and listens itself.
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

    // Sends the paths to a running copy; true when one took them.
    bool handOver(const QStringList& paths, int timeoutMs = 2000);
    // Becomes the running copy; false when the server cannot listen.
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
