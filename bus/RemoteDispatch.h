#pragma once

#include "platform/automation/Dispatch.h"

#include <QDBusConnection>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace bus {

class Endpoint;

// An object of another connection, called by name through org.tramiq.Dispatch.Invoke. The call
// waits without a time limit (an operator may take long to answer) and keeps this thread's event
// loop running meanwhile, so calls coming back from the callee, or from anyone else, are served.
// By-reference arguments come back into the caller's list; the callee's automation error is
// raised as it was raised there; a callee that is gone raises ErrObjectDisconnected.
class RemoteDispatch : public automation::Dispatch, public std::enable_shared_from_this<RemoteDispatch>
{
public:
    // holdsReference: the proxy stands for one reference the peer counted when it handed the
    // object over, and releases it when destroyed.
    RemoteDispatch(Endpoint *endpoint, QString service, QString path, bool holdsReference);
    ~RemoteDispatch() override;

    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;
    // The members of the object's typed interfaces, read once from its introspection data
    // (methods by name, D-Bus properties as "<name> [get]" / "<name> [put]"); empty for an object
    // that answers org.tramiq.Dispatch only, or one that cannot be reached.
    QStringList memberList() const override;

    // The call without waiting for it: done runs when the answer comes, with the result and the
    // arguments as the callee left them, or the error it raised (the proxy stays alive until then).
    using Completion = std::function<void(const automation::Variant &result, const automation::Args &args,
                                          std::exception_ptr error)>;
    void invokeAsync(const QString &member, automation::CallKind kind, const automation::Args &args,
                     Completion done);

    const Endpoint *endpoint() const { return m_endpoint.data(); }
    const QString &service() const { return m_service; }
    const QString &path() const { return m_path; }

private:
    struct Outcome
    {
        automation::Variant result;
        automation::Args args;
        std::exception_ptr error;
    };
    Outcome readReply(const QDBusMessage &reply) const;
    QString target() const;

    QPointer<Endpoint> m_endpoint;
    QDBusConnection m_connection;
    QString m_service;
    QString m_path;
    bool m_holdsReference;
    mutable std::optional<QStringList> m_members;
};

} // namespace bus
