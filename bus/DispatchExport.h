#pragma once

#include "ExtraInterfaces.h"
#include "platform/automation/Dispatch.h"

#include <QDBusVirtualObject>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace bus {

class Endpoint;

// One object exported on a connection, answering org.tramiq.Dispatch: Invoke calls the object by
// member name, Release drops one reference a peer held; other interfaces, if any, are the extra
// interfaces' to answer. Made and ended by its Endpoint.
class DispatchExport : public QDBusVirtualObject
{
    Q_OBJECT

public:
    DispatchExport(Endpoint *endpoint, QString path, automation::DispatchPtr object, QString owner,
                   bool pinned, std::shared_ptr<ExtraInterfaces> extra = {});

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    const QString &path() const { return m_path; }
    const automation::DispatchPtr &object() const { return m_object; }
    void clearObject() { m_object.reset(); }
    const QString &owner() const { return m_owner; }
    bool isPinned() const { return m_pinned; }
    int references() const { return m_references; }
    void addReference() { ++m_references; }
    void removeReference() { m_references = std::max(0, m_references - 1); }

    // The introspection data of org.tramiq.Dispatch.
    static QString interfaceXml();

private:
    void serve(const QDBusMessage &message, QDBusConnection replyTo);
    // Static: the call may spin event loops in which this export is released and deleted.
    static void invoke(QPointer<Endpoint> endpoint, automation::DispatchPtr object,
                       const QDBusMessage &message, QDBusConnection connection);

    QPointer<Endpoint> m_endpoint;
    QString m_path;
    automation::DispatchPtr m_object;
    QString m_owner;
    bool m_pinned;
    int m_references = 0;
    std::shared_ptr<ExtraInterfaces> m_extra;
};

} // namespace bus
