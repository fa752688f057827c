/*
 * Checks WorkspaceFiles, which mirrors a HostSession's traffic into files in the session's
 * workspace directory. Each received instruction value is appended as its own line to the part
 * program file, and content left by an earlier session is replaced. Each drawn plot overwrites the
 * report file. A failed write is kept in lastError and does not stop the session.
 */
#include "host/core/WorkspaceFiles.h"
#include "host/core/HostResults.h"
#include "host/core/HostSession.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns a marker rather than empty bytes when the file cannot be opened, so a failure message
// tells a missing file from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(WorkspaceFilesTest, KeepsThisSessionsPartProgramAndTheLastReportInTheWorkspace)
{
    QTemporaryDir directory;
    host::HostSession::Options options;
    options.workspace = directory.path();
    {
        // A file left by an earlier session in a kept workspace.
        QFile old(directory.filePath(QStringLiteral("partprogram.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD\n");
    }
    host::HostSession session(options);
    ASSERT_TRUE(session.isReady()) << qPrintable(session.errorString());
    host::WorkspaceFiles files(&session);
    EXPECT_EQ(files.partProgramFile(), directory.filePath(QStringLiteral("partprogram.txt")));

    // Emitting the session's signal directly drives WorkspaceFiles without a client. The two
    // values of this one call become two lines.
    Q_EMIT session.instructionsReceived(
        {automation::Variant(QStringLiteral("3")), automation::Variant(QStringLiteral("TouchScan_CIRC1"))});
    Q_EMIT session.instructionsReceived({automation::Variant(QStringLiteral("VT 1,2,3,0,0,1"))});
    EXPECT_EQ(contents(files.partProgramFile()), QByteArray("3\nTouchScan_CIRC1\nVT 1,2,3,0,0,1\n"));

    Q_EMIT session.results()->plotDrawn(QByteArray("<svg>first</svg>"), QStringLiteral("a"));
    Q_EMIT session.results()->plotDrawn(QByteArray("<svg>second</svg>"), QStringLiteral("b"));
    // Only the last plot's bytes remain; the second argument of plotDrawn is not part of the
    // file's content.
    EXPECT_EQ(contents(files.reportFile()), QByteArray("<svg>second</svg>"));
    EXPECT_TRUE(files.lastError().isEmpty()) << qPrintable(files.lastError());
}

TEST(WorkspaceFilesTest, AFileThatCannotBeWrittenIsReportedNotFatal)
{
    QTemporaryDir directory;
    host::HostSession::Options options;
    options.workspace = directory.path();
    host::HostSession session(options);
    host::WorkspaceFiles files(&session);
    // A directory where the file should be.
    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("partprogram.txt")));
    Q_EMIT session.instructionsReceived({automation::Variant(QStringLiteral("3"))});
    EXPECT_FALSE(files.lastError().isEmpty());
}

} // namespace
