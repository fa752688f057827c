#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers the fuzz targets share. A target runs hundreds of thousands of inputs, so everything
// here is made once and reused.
namespace fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A private directory for the readers that take a path. It lives in /dev/shm when there is one:
// the atomic writes flush to disk, which on a real disk would cost milliseconds per input.
inline const QString &workDirectory()
{
    static const QTemporaryDir directory = [] {
        const QString shm = QStringLiteral("/dev/shm");
        const QFileInfo info(shm);
        const QString base = info.isDir() && info.isWritable() ? shm : QDir::tempPath();
        return QTemporaryDir(base + QStringLiteral("/tramiq-fuzz-XXXXXX"));
    }();
    static const QString path = directory.path();
    return path;
}

inline QString pathOf(const QString &name)
{
    return workDirectory() + QLatin1Char('/') + name;
}

// Writes the input to the file of that name in the work directory (the same path every time) and
// returns the path.
inline QString inputFile(const QString &name, const QByteArray &bytes)
{
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// A broken promise of a reader is a crash, so that the fuzzer keeps the input as an artifact.
inline void require(bool condition, const char *what, const QString &detail = QString())
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace fuzz
