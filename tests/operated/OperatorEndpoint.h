#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>

#include <functional>

namespace host {

class LocalDesk;

// The operator's desk of this process offered on the bus, at /org/tramiq/Operator as the
// interface org.tramiq.Operator, so that a scripted operator in another process (the test host)
// can drive the windows shown here. It is a test's tool, not part of the product: only the tests'
// agents' server (tramiq-agents-operated, beside this file) offers it, and nothing we ship links
// it. Only the connections mayCall accepts may call it (that server: those that own one of its
// agents); others get AccessDenied.
// The watcher's transcript lines go out as the signal Line on the same connection as the
// agents' calls into their host, so that they reach the host in the order they happened.
//
// Methods (answered at once, never waiting):
//   Attempt(s verb, as texts, ay kinds, v values, b first) -> (u status, s text, b absent, v value)
//     one attempt at a script line; status 0 done, 1 waiting, 2 failed
//   State() -> (b wizardVisible, i currentPage, b modalOpen, s modalName, as visibleWindows,
//               as waits, i actionsPending, b busy)
//   Rescan(), CancelActions(), CloseModalWindows()
// Signals: Line(s), ActionFailed(s).
//
// A virtual object rather than an exported QObject: QtDBus hands calls of a virtual object to us
// also while this thread waits in a call of its own into the host, where an exported QObject's
// calls would wait until that call returns, and the host asks for the state exactly then.
class OperatorEndpoint : public QDBusVirtualObject
{
    Q_OBJECT

public:
    using CallerCheck = std::function<bool(const QString &uniqueName)>;

    OperatorEndpoint(const QDBusConnection &connection, CallerCheck mayCall, QObject *parent = nullptr);
    ~OperatorEndpoint() override;

    // Exports the endpoint; false (with the reason) when the path is taken.
    bool start(QString *error);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusMessage attempt(const QDBusMessage &call);
    QDBusMessage state(const QDBusMessage &call);
    void emitSignal(const char *name, const QString &text);

    QDBusConnection m_connection;
    CallerCheck m_mayCall;
    LocalDesk *m_desk;
    bool m_exported = false;
};

} // namespace host
