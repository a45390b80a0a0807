// One running copy per user and display. The first start listens on a local
// server named after the main window; a later start hands its documents'
// absolute paths over and ends. A socket left behind by a crashed copy
// refuses every connection, so the new start removes it and listens itself;
// a live copy that takes no connection in time keeps its name, and the new
// start runs beside it.
//
// The system takes a connection for a copy that is frozen or stopped, so a
// hand-over counts only once the running copy has answered: it acknowledges a
// whole message, the new start confirms, and only a confirmed message is
// opened. A copy that does not acknowledge in time leaves the new start to
// open its documents itself; should the frozen copy wake later, it finds the
// message unconfirmed and opens nothing, so no document opens twice.
//
// Either end talks only to the same account: a name another account listens
// on is passed over before a byte is sent (the new start runs beside it), and
// a connection from another account is dropped unread.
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
        NoAnswer,       // a copy holds the name but did not acknowledge in time
        NotOurs,        // another account listens on the name (or there is no name)
    };
    // Sends the paths to a running copy, waiting at most `timeoutMs` in all.
    HandOver handOver(const QStringList& paths, int timeoutMs = 3000);
    // Becomes the running copy; false when the server cannot listen, or when
    // a live copy holds the name.
    bool listen();
    // Gives the name up: a later start no longer finds this copy.
    void stopListening();

    // Called with the paths of each hand-over (documents to open and the
    // window to raise).
    std::function<void(const QStringList& paths)> received;

  private:
    void acceptConnection();

    QString name_;
    QLocalServer server_;
};

}  // namespace trellion
