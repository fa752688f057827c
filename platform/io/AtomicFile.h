#pragma once

#include <QByteArray>
#include <QString>

namespace io {

// Writes the whole content through a temporary file beside the target that replaces the target
// only once it is complete and flushed: a crash or a failing write never leaves half a file.
// On failure returns false, leaves the previous file as it was and describes the problem in error.
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error = nullptr);

// Test hook: every following atomic write fails after this many bytes have been written
// (a negative number switches the fault off).
void setWriteFaultForTesting(qint64 failAfterBytes);

} // namespace io
