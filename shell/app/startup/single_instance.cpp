#include "shell/app/startup/single_instance.h"

#include <QLocalSocket>

#include "shell/app/startup/instance_handover.h"

namespace trellion {

namespace {
// A message is at most this large: the reader stops waiting beyond it.
constexpr qint64 kLongestHandOver =
    16 + static_cast<qint64>(kHandOverMaxPaths) * (4 + kHandOverMaxPathBytes);
}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() = default;

namespace {
// Only a name nobody listens on may be taken: a socket file without a
// listener refuses, a missing one is not found. Anything else (a full
// backlog, a timeout) is a live copy.
bool nobodyListens(const QLocalSocket& socket) {
    return socket.error() == QLocalSocket::ServerNotFoundError ||
           socket.error() == QLocalSocket::ConnectionRefusedError;
}
}  // namespace

SingleInstance::HandOver SingleInstance::handOver(const QStringList& paths, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return nobodyListens(socket) ? HandOver::NoCopyRunning : HandOver::NoAnswer;
    socket.write(encodeHandOver(paths));
    if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::NoAnswer;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return HandOver::Taken;
}

bool SingleInstance::listen() {
    // Asked first: a server with access options is made aside and renamed
    // over the name, which would take a live copy's name from it.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(200) || !nobodyListens(probe)) return false;
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kLongestHandOver) socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const std::optional<QStringList> paths = decodeHandOver(*buffer);
            delete buffer;
            socket->deleteLater();
            if (paths && received) received(*paths);
        });
    }
}

}  // namespace trellion
