/*
 * Returns the test override when one is set, and otherwise the directory Qt reports for the
 * running executable.
 */
#include "ApplicationDirectory.h"

#include <QCoreApplication>

namespace io {

namespace {
QString g_override;
}

QString applicationDirectory()
{
    return g_override.isEmpty() ? QCoreApplication::applicationDirPath() : g_override;
}

void setApplicationDirectoryForTesting(const QString &directory)
{
    g_override = directory;
}

} // namespace io
