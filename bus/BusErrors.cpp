#include "BusErrors.h"

#include <QStringList>

namespace bus {

namespace {

const QString kBusSource = QStringLiteral("Automation");

// D-Bus errors that mean the object's connection, or the object on it, no longer exists.
bool meansGone(const QString &name)
{
    static const QStringList gone{
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    return gone.contains(name);
}

bool parseNumber(const QString &name, qint32 *number)
{
    if (!name.startsWith(QLatin1String(kErrorPrefix)))
        return false;
    QString digits = name.mid(qsizetype(sizeof(kErrorPrefix)) - 1);
    const bool negative = digits.startsWith(QLatin1Char('_'));
    if (negative)
        digits.remove(0, 1);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return false;
    const qint64 signedValue = negative ? -value : value;
    if (signedValue < std::numeric_limits<qint32>::min() || signedValue > std::numeric_limits<qint32>::max())
        return false;
    *number = qint32(signedValue);
    return true;
}

} // namespace

QString errorName(qint32 number)
{
    if (number < 0)
        return QLatin1String(kErrorPrefix) + QLatin1Char('_') + QString::number(-qint64(number));
    return QLatin1String(kErrorPrefix) + QString::number(number);
}

QDBusMessage errorReply(const QDBusMessage &call, const automation::AutomationError &error)
{
    // The body is the message text alone: GLib's clients show the text only of such errors.
    return call.createErrorReply(errorName(error.number()),
                                 error.source() + QStringLiteral(": ") + error.description());
}

automation::AutomationError errorFromReply(const QDBusMessage &reply, const QString &target)
{
    const QString name = reply.errorName();
    const QString message = reply.errorMessage();
    if (qint32 number = 0; parseNumber(name, &number)) {
        // Sources never hold ": ", descriptions may: the source ends at the first one.
        const qsizetype colon = message.indexOf(QStringLiteral(": "));
        if (colon < 0)
            return automation::AutomationError(number, QString(), message);
        return automation::AutomationError(number, message.left(colon), message.mid(colon + 2));
    }
    if (meansGone(name))
        return disconnectedError(target, name + QStringLiteral(": ") + message);
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return automation::AutomationError(
            ErrPermissionDenied, kBusSource,
            QStringLiteral("Permission denied: %1 refused the call (%2)").arg(target, message));
    return automation::AutomationError(
        ErrUnspecified, kBusSource,
        QStringLiteral("The call to %1 failed: %2: %3").arg(target, name, message));
}

automation::AutomationError disconnectedError(const QString &target, const QString &why)
{
    return automation::AutomationError(
        ErrObjectDisconnected, kBusSource,
        QStringLiteral("The object invoked has disconnected from its clients: %1 (%2)").arg(target, why));
}

} // namespace bus
