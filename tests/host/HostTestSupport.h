#pragma once

#include "platform/automation/Variant.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// Small helpers the tests of the host share.
namespace hosttest {

// Waits in the event loop, as the agents do, but gives up after a while so that a broken host
// fails the test instead of hanging it. Returns whether done holds.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000);

// The number of the automation error the call raises (its description into *description when
// given); 0 when it raises none.
qint32 errorNumberOf(const std::function<void()> &call, QString *description = nullptr);

// A value of the registry store below HKEY_LOCAL_MACHINE as text; "<no key>" or "<no value>"
// when it is not there, so that a test's failure says which.
QString registryValue(const QString &keyPath, const QString &name);

// A picture box as the agents' dialogs hand it to a plot component: the shared fake object with
// its inner size in twips as "ScaleWidth" and "ScaleHeight".
automation::Variant pictureBox(double widthTwips, double heightTwips);

} // namespace hosttest
