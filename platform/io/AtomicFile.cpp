#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

    // The new file takes the old one's access rights: a file its owner made read-only stays so,
    // also for a program that may replace it anyway (as root).
    // Only the owner, group and other bits are the file's: the "user" bits say what this process
    // may do, and setting them would give the owner write access again.
    const QFileDevice::Permissions fileBits =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    const bool replacing = info.exists();
    const QFileDevice::Permissions mode =
        replacing ? info.permissions() & fileBits : QFileDevice::Permissions();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    if (g_failAfterBytes >= 0) {
        file.write(content.left(g_failAfterBytes));
        file.cancelWriting();
        file.commit();
        return fail(QStringLiteral("simulated write failure"));
    }
    errno = 0;
    if (file.write(content) != content.size()) {
        // The system's reason (a full disk, a size limit) is taken at once: Qt's buffered write
        // keeps no text of it, and cancelling puts a text of its own in its place.
        const int code = errno;
        const QString reason = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    errno = 0;
    if (!file.commit()) {
        const int code = errno;
        return fail(code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : file.errorString());
    }
    if (replacing && !QFile::setPermissions(path, mode))
        return fail(QStringLiteral("cannot keep the file's access rights"));
    return true;
}

} // namespace io
