#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>

#include <functional>

namespace host {

class LocalDesk;

// The operator's desk of this process offered on the bus, at /org/tramiq/Operator as the
// interface org.tramiq.Operator, so that a scripted operator in another process (the test host)
// can drive the windows shown here. It is a test's tool, not part of the product: the agents'
// server offers it only when its environment asks for it. Only the connections mayCall accepts
// may call it (the agents' server: those that own one of its agents); others get AccessDenied.
// The watcher's transcript lines go out as the signal Line on the same connection as the
// agents' calls into their host, so that they reach the host in the order they happened.
class OperatorEndpoint : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tramiq.Operator")

public:
    using CallerCheck = std::function<bool(const QString &uniqueName)>;

    OperatorEndpoint(const QDBusConnection &connection, CallerCheck mayCall, QObject *parent = nullptr);
    ~OperatorEndpoint() override;

    // Exports the endpoint; false (with the reason) when the path is taken.
    bool start(QString *error);

public Q_SLOTS:
    // One attempt at a script line (DeskAnswer::Status as a number: 0 done, 1 waiting, 2 failed).
    uint Attempt(const QString &verb, const QStringList &texts, const QByteArray &kinds,
                 const QDBusVariant &values, bool first, QString &text, bool &absent, QDBusVariant &value);
    bool State(int &currentPage, bool &modalOpen, QString &modalName, QStringList &visibleWindows,
               QStringList &waits);
    void Rescan();
    void CancelActions();
    void CloseModalWindows();

Q_SIGNALS:
    void Line(const QString &line);
    void ActionFailed(const QString &message);

private:
    bool callerAllowed();

    QDBusConnection m_connection;
    CallerCheck m_mayCall;
    LocalDesk *m_desk;
    bool m_exported = false;
};

} // namespace host
