/*
 * Keeps the objects exported on one connection and turns objects into bus references and back.
 * Exports are kept by path in m_exports. Named exports are pinned and stay until unexportObject.
 * Exports made by referenceFor belong to one peer, are counted by its references, and are dropped
 * when the count reaches zero through release or when that peer leaves the bus. A service watcher
 * reports these departures for every owner and reference holder added to it. objectFor returns our
 * own object for one of our references and a RemoteDispatch proxy otherwise.
 */
#include "Endpoint.h"

#include "BusErrors.h"
#include "DispatchExport.h"
#include "RemoteDispatch.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include <utility>

namespace bus {

namespace {

// A generated path is this prefix plus the counter, e.g. /org/tramiq/Reference/1 for the first
// reference.
const QString kReferencePath = QStringLiteral("/org/tramiq/Reference/%1");

} // namespace

Endpoint::Endpoint(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_watcher(new QDBusServiceWatcher(this))
{
    // Registered here so that QtDBus can marshal ObjectRef as "(so)" before any reference crosses
    // this connection.
    ObjectRef::registerType();
    // Peers are watched from when they get an export on.
    m_watcher->setConnection(connection);
    // Only departures are reported; a name being registered is not.
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &Endpoint::onPeerGone);
}

Endpoint::~Endpoint()
{
    // Unregister first so that no message reaches an export while the objects go.
    const QHash<QString, DispatchExport *> exports = std::exchange(m_exports, {});
    for (auto it = exports.cbegin(); it != exports.cend(); ++it)
        m_connection.unregisterObject(it.key());
    for (DispatchExport *e : exports)
        delete e;
}

bool Endpoint::exportObject(const QString &path, automation::DispatchPtr object, const QString &owner,
                            std::shared_ptr<ExtraInterfaces> extra)
{
    if (m_exports.contains(path) || !object)
        return false;
    // The owner is watched before registering and stays watched even if registration then fails.
    if (!owner.isEmpty())
        watchPeer(owner);
    // Named exports are pinned: losing their last reference only emits released.
    return addExport(path, std::move(object), owner, true, std::move(extra)) != nullptr;
}

bool Endpoint::unexportObject(const QString &path)
{
    if (!m_exports.contains(path))
        return false;
    dropExport(path);
    return true;
}

int Endpoint::references(const QString &path) const
{
    const DispatchExport *e = m_exports.value(path);
    return e ? e->references() : 0;
}

automation::DispatchPtr Endpoint::remoteObject(const QString &service, const QString &path)
{
    QString unique = service;
    // A name starting with ':' is already unique and is used as it is, without checking that it
    // exists.
    if (!service.startsWith(QLatin1Char(':'))) {
        QDBusConnectionInterface *daemon = m_connection.interface();
        if (!daemon)
            throw disconnectedError(service, QStringLiteral("not connected to a bus"));
        // The result of startService is not checked; the serviceOwner query below decides whether
        // the name has an owner.
        if (!daemon->isServiceRegistered(service).value())
            daemon->startService(service);
        const QDBusReply<QString> owner = daemon->serviceOwner(service);
        if (!owner.isValid())
            throw disconnectedError(service,
                                    owner.error().name() + QStringLiteral(": ") + owner.error().message());
        unique = owner.value();
    }
    return std::make_shared<RemoteDispatch>(this, unique, path, false);
}

ObjectRef Endpoint::referenceFor(const automation::DispatchPtr &object, const QString &peer)
{
    if (!object)
        return ObjectRef::nothing();
    // The peer's own object goes back as its own reference; a proxy of a third connection's
    // object is exported like a local object and forwards the calls, since the third connection
    // only accepts calls from whom it handed the object to.
    if (const auto *remote = dynamic_cast<const RemoteDispatch *>(object.get());
        remote && remote->endpoint() == this && remote->service() == peer)
        return {peer, QDBusObjectPath(remote->path())};
    for (DispatchExport *e : std::as_const(m_exports)) {
        // An object already exported for this peer or for everyone is reused and counted once
        // more; handing the same object twice gives one path with two references, so the peer must
        // send Release twice.
        if (e->object() == object && (e->owner() == peer || e->owner().isEmpty())) {
            e->addReference();
            return {uniqueName(), QDBusObjectPath(e->path())};
        }
    }
    // Watched so that its exports are dropped when it leaves the bus.
    watchPeer(peer);
    QString path;
    // Paths already taken are skipped: if /org/tramiq/Reference/3 was exported by name, the
    // counter moves on to 4.
    do
        path = kReferencePath.arg(m_nextReference++);
    while (m_exports.contains(path));
    DispatchExport *e = addExport(path, object, peer, false);
    if (!e)
        throw automation::AutomationError(ErrUnspecified, QLatin1String(kDispatchInterface),
                                          QStringLiteral("Cannot export an object at %1").arg(path));
    e->addReference();
    return {uniqueName(), QDBusObjectPath(path)};
}

automation::DispatchPtr Endpoint::objectFor(const ObjectRef &ref, bool counted)
{
    if (ref.isNothing())
        return nullptr;
    // A reference naming our own connection resolves to the local object without counting; a path
    // no longer exported raises the disconnected error.
    if (ref.service == uniqueName()) {
        const DispatchExport *e = m_exports.value(ref.path.path());
        if (!e)
            throw disconnectedError(ref.path.path(),
                                    QStringLiteral("no object of ours at this path any more"));
        return e->object();
    }
    // counted decides whether the proxy sends Release when it is destroyed.
    return std::make_shared<RemoteDispatch>(this, ref.service, ref.path.path(), counted);
}

DispatchExport *Endpoint::addExport(const QString &path, automation::DispatchPtr object, const QString &owner,
                                    bool pinned, std::shared_ptr<ExtraInterfaces> extra)
{
    auto *e = new DispatchExport(this, path, std::move(object), owner, pinned, std::move(extra));
    // SingleNode makes the export answer only at its exact path. When registration is refused the
    // export is deleted and null is returned.
    if (!m_connection.registerVirtualObject(path, e, QDBusConnection::SingleNode)) {
        delete e;
        return nullptr;
    }
    m_exports.insert(path, e);
    return e;
}

void Endpoint::release(const QString &path)
{
    DispatchExport *e = m_exports.value(path);
    if (!e)
        return;
    // The count never drops below zero, so an extra Release on a pinned export with no references
    // emits released again.
    e->removeReference();
    if (e->references() > 0)
        return;
    if (e->isPinned())
        Q_EMIT released(path);
    else
        dropExport(path);
}

void Endpoint::dropExport(const QString &path)
{
    // Taken out of the hash first, so lookups made later in this call no longer find the export.
    DispatchExport *e = m_exports.take(path);
    m_connection.unregisterObject(path);
    // The export may be answering a call further up the stack: it goes when control is back in
    // the event loop, but lets go of its object now.
    e->clearObject();
    e->deleteLater();
}

void Endpoint::watchPeer(const QString &peer)
{
    if (!peer.isEmpty() && !m_watcher->watchedServices().contains(peer))
        m_watcher->addWatchedService(peer);
}

void Endpoint::onPeerGone(const QString &peer)
{
    // Pinned exports owned by the peer stay exported; only unpinned ones are collected first and
    // then dropped, because dropExport changes m_exports.
    m_watcher->removeWatchedService(peer);
    QStringList gone;
    for (DispatchExport *e : std::as_const(m_exports)) {
        if (e->owner() == peer && !e->isPinned())
            gone << e->path();
    }
    for (const QString &path : std::as_const(gone))
        dropExport(path);
    Q_EMIT peerGone(peer);
}

} // namespace bus
