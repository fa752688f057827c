/*
 * Helpers for host tests: a bounded wait that keeps the event loop running, a catcher that turns
 * an automation error into its number, a registry read that marks a missing key or value, and a
 * fake picture box carrying a scale size.
 */
#include "HostTestSupport.h"

#include "FakeDispatch.h"

#include "platform/automation/AutomationError.h"
#include "platform/registry/Registry.h"
#include "platform/ui/IdleWait.h"

#include <QObject>
#include <QTimer>

namespace hosttest {

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The timer only sets a flag, so the wait below ends on the next check after the timeout.
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] { timedOut = true; });
    guard.start(timeoutMs);
    ui::waitUntil([&] { return done() || timedOut; });
    // Checking done again means a timeout returns false unless the condition has since become
    // true.
    return done();
}

qint32 errorNumberOf(const std::function<void()> &call, QString *description)
{
    try {
        call();
    } catch (const automation::AutomationError &error) {
        if (description)
            *description = error.description();
        return error.number();
    }
    // Other exception types propagate to the caller.
    return 0;
}

QString registryValue(const QString &keyPath, const QString &name)
{
    registry::Key key = 0;
    if (registry::openKey(registry::LocalMachine, keyPath, &key) != registry::Success)
        return QStringLiteral("<no key>");
    QByteArray data;
    const registry::Status status = registry::queryValue(key, name, &data, 4096);
    // The key is closed whether or not the query succeeded.
    registry::closeKey(key);
    return status == registry::Success ? QString::fromUtf8(data) : QStringLiteral("<no value>");
}

automation::Variant pictureBox(double widthTwips, double heightTwips)
{
    auto box = std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Test.Control"));
    box->setValue(QStringLiteral("ScaleWidth"), automation::Variant(widthTwips));
    box->setValue(QStringLiteral("ScaleHeight"), automation::Variant(heightTwips));
    return automation::Variant(automation::DispatchPtr(box));
}

} // namespace hosttest
