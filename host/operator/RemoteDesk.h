#pragma once

#include "host/desk/OperatorDesk.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace host {

// The operator's desk in the agents' server: each question is a call to the server's operator
// endpoint (org.tramiq.Operator, offered only to a test's host), answered at once there, so a
// plain blocking call does; the endpoint's transcript lines arrive as signals, in order with
// the agents' calls into this host, and are passed on as they arrive.
class RemoteDesk : public OperatorDesk
{
    Q_OBJECT
public:
    // service: the server's unique bus name (":1.42"), the connection that owns our agents; or
    // its well-known name, org.tramiq.Agents, which follows a server that ended with its last
    // agent to the next one (QtDBus follows the name's owner for the signals too). While no
    // server runs, the desk shows no windows.
    RemoteDesk(const QDBusConnection &connection, const QString &service, QObject *parent = nullptr);
    ~RemoteDesk() override;

    DeskAnswer attempt(const ScriptLine &line, bool first) override;
    DeskState state() override;
    void rescan() override;
    void cancelActions() override;
    void closeModalWindows() override;

private Q_SLOTS:
    void onLine(const QString &line);
    void onActionFailed(const QString &message);

private:
    QDBusMessage call(const QString &member, const QVariantList &arguments = {});
    // A failure of the bus, reported on the next turn so that it ends the script cleanly.
    void reportFailure(const QDBusMessage &reply);
    QString failureText(const QDBusMessage &reply) const;

    QDBusConnection m_connection;
    QString m_service;
};

} // namespace host
