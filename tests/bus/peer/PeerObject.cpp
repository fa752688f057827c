#include "PeerObject.h"

#include <cstdlib>

using automation::Variant;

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
    if (member == QLatin1String("Die"))
        std::_Exit(3);
    throw automation::AutomationError::standard(automation::ErrMemberNotFound, QStringLiteral("Peer"));
}
