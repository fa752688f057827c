/*
 * Gives tests private places to write: one registry file path per process and one directory per
 * test.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void isolateProcess()
{
    // Made on the first call and removed at process exit; later calls reuse it. Only the path is
    // set; the file is not created here.
    static QTemporaryDir processDir;
    processDir.setAutoRemove(true);
    qputenv("TRAMIQ_REGISTRY", QFile::encodeName(processDir.filePath(QStringLiteral("registry.reg"))));
}

TempDir::TempDir() = default;

QString TempDir::write(const QString &name, const QByteArray &content) const
{
    const QString path = filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(content);
    return path;
}

QByteArray TempDir::read(const QString &name) const
{
    QFile file(filePath(name));
    // A missing or unreadable file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
