#include "ResultStore.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace valdrum {

namespace {

constexpr quint32 kMagic = 0x56524431; // "VRD1"

} // namespace

ResultStore &ResultStore::instance()
{
    static ResultStore store;
    return store;
}

QString ResultStore::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/tramiq-valdrum");
}

QString ResultStore::resultsFile(qint32 dataAddress)
{
    return directory() + QStringLiteral("/%1.results").arg(dataAddress);
}

QString ResultStore::modeFile(qint32 dataAddress)
{
    return directory() + QStringLiteral("/%1.mode").arg(dataAddress);
}

void ResultStore::writeFile(const QString &path, const QByteArray &data)
{
    // The preview of another process is a courtesy: a file that cannot be written leaves that
    // preview blank and changes nothing here.
    QDir().mkpath(directory());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(data);
        file.commit();
    }
}

void ResultStore::publish(qint32 dataAddress, PublishedResults results)
{
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << kMagic << qint32(results.rows()) << qint32(results.columns());
        for (int row = 0; row < results.rows(); ++row) {
            for (int column = 0; column < results.columns(); ++column)
                out << results.value(row, column);
        }
    }
    QMutexLocker locker(&m_mutex);
    m_results.insert(dataAddress, std::move(results));
    writeFile(resultsFile(dataAddress), data);
}

void ResultStore::setLimitTolerancing(qint32 dataAddress, bool limits)
{
    QMutexLocker locker(&m_mutex);
    m_limitTolerancing.insert(dataAddress, limits);
    writeFile(modeFile(dataAddress), QByteArray(1, limits ? '1' : '0'));
}

std::optional<PublishedResults> ResultStore::readResults(qint32 dataAddress)
{
    QFile file(resultsFile(dataAddress));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    quint32 magic = 0;
    qint32 rows = 0;
    qint32 columns = 0;
    in >> magic >> rows >> columns;
    if (in.status() != QDataStream::Ok || magic != kMagic || rows < 0 || columns < 0 ||
        qint64(rows) * columns > MaximumCells)
        return std::nullopt;
    QList<double> values(qsizetype(rows) * columns);
    for (double &value : values)
        in >> value;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return PublishedResults(values.constData(), rows, columns);
}

std::optional<bool> ResultStore::readMode(qint32 dataAddress)
{
    QFile file(modeFile(dataAddress));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(1) == "1";
}

std::optional<PublishedResults> ResultStore::find(qint32 dataAddress) const
{
    QMutexLocker locker(&m_mutex);
    std::optional<PublishedResults> results;
    bool limits = false;
    if (const auto it = m_results.constFind(dataAddress); it != m_results.constEnd()) {
        results = *it;
        limits = m_limitTolerancing.value(dataAddress, false);
    } else {
        // Published by the host in another process, if at all.
        results = readResults(dataAddress);
        limits = readMode(dataAddress).value_or(false);
    }
    if (results)
        results->setLimitTolerancing(limits);
    return results;
}

} // namespace valdrum
