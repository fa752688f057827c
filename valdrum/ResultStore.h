#pragma once

#include "PublishedResults.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace valdrum {

// The result arrays the host has published, by data address. The host publishes from its own
// code and the report dialog draws from its paint events. In one process they share this store's
// memory; when the dialog runs in another process (the agents' server) it reads what the host
// wrote through to a small file per address in the user's runtime directory, as a library shared
// between processes keeps such data in memory both can see. A host gives each of its runs an
// address of its own, so two hosts never read each other's results.
class ResultStore
{
public:
    static ResultStore &instance();

    void publish(qint32 dataAddress, PublishedResults results);
    void setLimitTolerancing(qint32 dataAddress, bool limits);
    std::optional<PublishedResults> find(qint32 dataAddress) const;

    // Larger than any result array a host keeps (18 rows of 6 columns): a size beyond it is a
    // caller's mistake, and copying it could exhaust the memory of the host's process. A file
    // claiming more is not read.
    static constexpr qint64 MaximumCells = 1 << 20;

private:
    ResultStore() = default;

    static QString directory();
    static QString resultsFile(qint32 dataAddress);
    static QString modeFile(qint32 dataAddress);
    static void writeFile(const QString &path, const QByteArray &data);
    static std::optional<PublishedResults> readResults(qint32 dataAddress);
    static std::optional<bool> readMode(qint32 dataAddress);

    mutable QMutex m_mutex;
    QHash<qint32, PublishedResults> m_results;
    // Kept apart from the arrays: the mode may be told before the first array arrives.
    QHash<qint32, bool> m_limitTolerancing;
};

} // namespace valdrum
