#pragma once

// A real HTTP/1.1 server on 127.0.0.1 for the update check's tests: each path answers as its
// route says, whole, cut short, stalled or slowly; with a required proxy credential it acts as a
// proxy that refuses requests without it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace KestrinTest {

struct TRoute
{
    int Status = 200;
    QByteArray Body;
    // The Content-Length sent; -1 sends the body's size, -2 sends none (the end is the close).
    qint64 Announced = -1;
    // Sends this much of the body and then nothing more, keeping the connection open.
    qint64 StallAfter = -1;
    // Sends the body in pieces of this size, one per tick of the event loop; 0: at once.
    qint64 PieceBytes = 0;
};

class TLoopbackHttp
{
public:
    TLoopbackHttp()
    {
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                Accept(socket);
        });
    }

    quint16 Port() const { return FServer.serverPort(); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
    // The request heads received, in order.
    const QList<QByteArray> &Requests() const { return FRequests; }
    // The paths asked for, in order.
    QStringList Paths() const
    {
        QStringList paths;
        for (const QByteArray &request : FRequests)
            paths.append(QUrl(QString::fromLatin1(request.split(' ').value(1))).path());
        return paths;
    }

    QHash<QString, TRoute> Routes;
    // When set, every request without exactly this Proxy-Authorization value gets 407.
    std::optional<QByteArray> RequiredProxyAuthorization;

private:
    void Accept(QTcpSocket *ASocket)
    {
        QObject::connect(ASocket, &QTcpSocket::disconnected, ASocket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(ASocket, &QTcpSocket::readyRead, ASocket, [this, ASocket, buffer] {
            *buffer += ASocket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            FRequests.append(head);
            Answer(ASocket, head);
        });
    }

    void Answer(QTcpSocket *ASocket, const QByteArray &AHead)
    {
        const QByteArray expected =
            "\r\nProxy-Authorization: " + RequiredProxyAuthorization.value_or(QByteArray()) +
            "\r\n";
        if (RequiredProxyAuthorization && !QByteArray(AHead + "\r\n").contains(expected)) {
            ASocket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                           "Proxy-Authenticate: Basic realm=\"loopback\"\r\n"
                           "Content-Length: 0\r\n\r\n");
            return;
        }
        const QString path =
            QUrl(QString::fromLatin1(AHead.split('\n').value(0).split(' ').value(1))).path();
        const TRoute route = Routes.value(path, TRoute{404, "not here"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.Status) + " X\r\n";
        if (route.Announced != -2)
            head += "Content-Length: " +
                    QByteArray::number(route.Announced >= 0 ? route.Announced : route.Body.size()) +
                    "\r\n";
        head += "Connection: close\r\n\r\n";
        ASocket->write(head);
        const QByteArray body =
            route.StallAfter >= 0 ? route.Body.left(route.StallAfter) : route.Body;
        const bool closeAtEnd = route.StallAfter < 0;
        if (route.PieceBytes <= 0) {
            ASocket->write(body);
            if (closeAtEnd)
                ASocket->disconnectFromHost();
            return;
        }
        auto *timer = new QTimer(ASocket);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(timer, &QTimer::timeout, ASocket, [=] {
            // Stay a few pieces ahead of the reader, as a network would.
            if (ASocket->bytesToWrite() > 4 * route.PieceBytes)
                return;
            ASocket->write(body.mid(*sent, route.PieceBytes));
            *sent += route.PieceBytes;
            if (*sent >= body.size()) {
                timer->stop();
                if (closeAtEnd)
                    ASocket->disconnectFromHost();
            }
        });
        timer->start(0);
    }

    QTcpServer FServer;
    QList<QByteArray> FRequests;
};

} // namespace KestrinTest
