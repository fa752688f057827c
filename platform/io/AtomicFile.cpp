#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace io {

namespace {
qint64 g_failAfterBytes = -1;
}

void setWriteFaultForTesting(qint64 failAfterBytes)
{
    g_failAfterBytes = failAfterBytes;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (g_failAfterBytes >= 0) {
        file.write(content.left(g_failAfterBytes));
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("simulated write failure"));
    }
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace io
