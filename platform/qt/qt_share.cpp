// qt_share.cpp -- View > Share Text on the desktop window: the menu's
// items, the WebSocket server on 127.0.0.1 (Qt WebSockets) and the notice
// when it cannot listen; the decisions are the front end's (text_share.h).
#include <QAction>
#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>

#include "platform/qt/qt_driver.h"
#include "platform/qt/qt_view_internal.h"

ShareHooks desktopShareHooks;

namespace {

QWebSocketServer* server;   // null while the socket is closed
QList<QWebSocket*> clients;  // connected now, each the server's child
QAction* socketAction;
QAction* clipboardAction;
ShareSettings kept;  // what the reader chose from the menu, for the next run

void clientLeft(QWebSocket* client) {
    clients.removeAll(client);
    client->deleteLater();
}

// The clients only listen: anything they send is read and dropped.
void clientCame() {
    while (server && server->hasPendingConnections()) {
        QWebSocket* client = server->nextPendingConnection();
        if (!client) return;
        clients.append(client);
        QObject::connect(client, &QWebSocket::disconnected, [client] { clientLeft(client); });
    }
}

}  // namespace

int desktopOpenTextSocket(int port, std::string& reason) {
    desktopCloseTextSocket();
    server = new QWebSocketServer(QStringLiteral("tvaro"), QWebSocketServer::NonSecureMode);
    // The loopback address only: no other machine reaches the reader's text.
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port))) {
        reason = server->errorString().toStdString();
        delete server;
        server = nullptr;
        return 0;
    }
    QObject::connect(server, &QWebSocketServer::newConnection, clientCame);
    return 1;
}

void desktopCloseTextSocket() {
    if (!server) return;
    for (QWebSocket* client : clients) {
        QObject::disconnect(client, nullptr, nullptr, nullptr);
        client->abort();
        client->deleteLater();
    }
    clients.clear();
    server->close();
    delete server;
    server = nullptr;
}

void desktopSendText(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    for (QWebSocket* client : clients) client->sendTextMessage(text);
}

// On standard error for a script, and in a box that leaves the window to
// the reader: reading goes on behind it.
void desktopTellSharing(const std::string& message) {
    std::fprintf(stderr, "tvaro: %s\n", message.c_str());
    std::fflush(stderr);
    QMessageBox* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("Dialog", "Share Text"),
                                       QString::fromStdString(message), QMessageBox::Ok, desktopFrame());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void shareWindowMade(QMainWindow* w, QMenu* view) {
    (void)w;
    shareWindowGone();
    kept = loadShareSettings();
    QMenu* share = view->addMenu(QCoreApplication::translate("Menu", "Share &Text"));
    socketAction = share->addAction(QCoreApplication::translate("Menu", "&WebSocket"));
    socketAction->setCheckable(true);
    socketAction->setChecked(desktopShareHooks.socketOn && desktopShareHooks.socketOn());
    QObject::connect(socketAction, &QAction::triggered, [](bool on) {
        int shown = desktopShareHooks.bySocket ? desktopShareHooks.bySocket(on ? 1 : 0) : 0;
        if (socketAction) socketAction->setChecked(shown != 0);
        kept.socket = shown ? 1 : 0;
        saveShareSettings(kept);
    });
    clipboardAction = share->addAction(QCoreApplication::translate("Menu", "&Clipboard"));
    clipboardAction->setCheckable(true);
    clipboardAction->setChecked(desktopShareHooks.clipboardOn && desktopShareHooks.clipboardOn());
    QObject::connect(clipboardAction, &QAction::triggered, [](bool on) {
        if (desktopShareHooks.byClipboard) desktopShareHooks.byClipboard(on ? 1 : 0);
        kept.clipboard = on ? 1 : 0;
        saveShareSettings(kept);
    });
}

void shareWindowGone() { socketAction = clipboardAction = nullptr; }
