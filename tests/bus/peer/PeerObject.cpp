#include "PeerObject.h"

#include "platform/ui/IdleWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

using automation::Variant;

namespace {

// Shared by the peer's objects: one waits for it, another opens it.
bool gateOpen = false;

} // namespace

Variant PeerObject::invoke(const QString &member, automation::CallKind, automation::Args &args)
{
    if (member == QLatin1String("Hello"))
        return Variant(QStringLiteral("hello from the peer"));
    if (member == QLatin1String("CallBack")) {
        // The caller waits for this call while the peer calls into the caller's object.
        const Variant answer =
            automation::deref(args.value(0).toObject()).call(QStringLiteral("Ping"), {Variant(qint32(1))});
        return Variant(QStringLiteral("peer got ") + answer.toString());
    }
    if (member == QLatin1String("WaitForGate")) {
        // Turns the event loop, as an agent waiting for its command to complete does, until
        // another object opens the gate or the time given runs out; answers whether it opened.
        // The agents' own wait (ui::waitUntil, processEvents), not a nested QEventLoop: the
        // difference decides whether QtDBus delivers further calls while the member waits.
        const QDeadlineTimer deadline(args.value(0).toLong());
        QTimer wake;
        wake.start(10);
        ui::waitUntil([&] { return gateOpen || deadline.hasExpired(); });
        return Variant(gateOpen);
    }
    if (member == QLatin1String("OpenGate")) {
        gateOpen = true;
        return Variant(true);
    }
    if (member == QLatin1String("ExportTyped") && m_exportTyped)
        return Variant(m_exportTyped(args.value(0).toString()));
    if (member == QLatin1String("Die"))
        std::_Exit(3);
    throw automation::AutomationError::standard(automation::ErrMemberNotFound, QStringLiteral("Peer"));
}
