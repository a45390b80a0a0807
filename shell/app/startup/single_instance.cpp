#include "shell/app/startup/single_instance.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <unistd.h>

#include "shell/app/startup/instance_handover.h"
#include "shell/app/startup/private_socket.h"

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
    const QDeadlineTimer deadline(timeoutMs);
    const auto left = [&deadline] { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)); };
    if (name_.isEmpty()) return HandOver::NotOurs;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(left())) return nobodyListens(socket) ? HandOver::NoCopyRunning : HandOver::NoAnswer;
    if (peerUser(socket.socketDescriptor()) != ::getuid()) {
        socket.abort();
        return HandOver::NotOurs;
    }
    socket.write(encodeHandOver(paths));
    if (!socket.waitForBytesWritten(left())) return HandOver::NoAnswer;
    // A frozen copy's connection is taken by the system all the same: only
    // its answer shows it is alive. The wait runs an event loop, so a copy
    // served by this very thread (as in one test process) can answer.
    if (socket.bytesAvailable() == 0) {
        QEventLoop wait;
        QTimer expiry;
        expiry.setSingleShot(true);
        QObject::connect(&expiry, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(&socket, &QLocalSocket::readyRead, &wait, &QEventLoop::quit);
        QObject::connect(&socket, &QLocalSocket::disconnected, &wait, &QEventLoop::quit);
        QObject::connect(&socket, &QLocalSocket::errorOccurred, &wait, &QEventLoop::quit);
        expiry.start(left());
        if (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) wait.exec();
    }
    char answer = 0;
    if (!socket.getChar(&answer) || answer != kHandOverAcknowledged) return HandOver::NoAnswer;
    socket.putChar(kHandOverConfirmed);
    if (!socket.waitForBytesWritten(left())) return HandOver::NoAnswer;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(left());
    return HandOver::Taken;
}

bool SingleInstance::listen() {
    if (name_.isEmpty()) return false;
    // Asked first: a server with access options is made aside and renamed
    // over the name, which would take a live copy's name from it.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(200) || !nobodyListens(probe)) return false;
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

void SingleInstance::stopListening() {
    // Closing the server removes its socket file.
    if (server_.isListening())
        server_.close();
}

namespace {
// One connection's progress: its bytes until the message is whole, then
// the paths, waiting for the sender's confirmation.
struct Incoming {
    QByteArray bytes;
    std::optional<QStringList> paths;
};
}  // namespace

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (peerUser(socket->socketDescriptor()) != ::getuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto incoming = std::make_shared<Incoming>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, incoming] {
            const QByteArray arrived = socket->readAll();
            if (incoming->paths) {
                if (!arrived.startsWith(kHandOverConfirmed)) {
                    socket->abort();
                    return;
                }
                const QStringList paths = *incoming->paths;
                incoming->paths.reset();
                socket->disconnectFromServer();
                if (received) received(paths);
                return;
            }
            incoming->bytes.append(arrived);
            if (incoming->bytes.size() > kLongestHandOver) {
                socket->abort();
                return;
            }
            incoming->paths = decodeHandOver(incoming->bytes);
            if (incoming->paths) socket->putChar(kHandOverAcknowledged);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

}  // namespace trellion
