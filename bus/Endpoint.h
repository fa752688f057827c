#pragma once

#include "ObjectMapper.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class QDBusServiceWatcher;

namespace bus {

class DispatchExport;
class ExtraInterfaces;

// Our side of one bus connection: the objects exported on it and the proxies made through it.
// An object handed to a peer is exported under a generated path with that peer as its only
// allowed caller, and stays exported while the peer holds references to it (each reference is
// released by the peer's proxy, or all at once when the peer leaves the bus).
class Endpoint : public QObject, public ObjectMapper
{
    Q_OBJECT

public:
    explicit Endpoint(const QDBusConnection &connection, QObject *parent = nullptr);
    ~Endpoint() override;

    QDBusConnection connection() const { return m_connection; }
    QString uniqueName() const { return m_connection.baseService(); }

    // Exports the object at the path until unexportObject. With an owner (a unique bus name) only
    // that connection may call it; everyone else gets AccessDenied. False when the path is taken
    // or not a valid object path. The extra interfaces, if any, answer the calls of other
    // interfaces than org.tramiq.Dispatch at that path.
    bool exportObject(const QString &path, automation::DispatchPtr object, const QString &owner = QString(),
                      std::shared_ptr<ExtraInterfaces> extra = {});
    bool unexportObject(const QString &path);
    bool isExported(const QString &path) const { return m_exports.contains(path); }
    // References a peer holds to the export and has not released yet.
    int references(const QString &path) const;
    QStringList exportedPaths() const { return m_exports.keys(); }

    // A proxy of an object another connection exports. A well-known name is resolved to the
    // unique name of its owner now (starting it by activation if needed), so the proxy keeps
    // talking to that one process and sees it die. Raises the disconnected error when nobody
    // owns the name. Such a proxy holds no reference: the export is the owner's to end.
    automation::DispatchPtr remoteObject(const QString &service, const QString &path);

    ObjectRef referenceFor(const automation::DispatchPtr &object, const QString &peer) override;
    automation::DispatchPtr objectFor(const ObjectRef &ref, bool counted) override;

Q_SIGNALS:
    // A connection that owned exports or was handed references left the bus.
    void peerGone(const QString &peer);
    // The peers released every reference they held to an object exported by name (it stays
    // exported: ending it is its exporter's decision).
    void released(const QString &path);

private:
    friend class DispatchExport;

    DispatchExport *addExport(const QString &path, automation::DispatchPtr object, const QString &owner,
                              bool pinned, std::shared_ptr<ExtraInterfaces> extra = {});
    void release(const QString &path);
    void dropExport(const QString &path);
    void watchPeer(const QString &peer);
    void onPeerGone(const QString &peer);

    QDBusConnection m_connection;
    QDBusServiceWatcher *m_watcher;
    QHash<QString, DispatchExport *> m_exports;
    quint64 m_nextReference = 1;
};

} // namespace bus
