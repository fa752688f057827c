#include "platform/io/AtomicFile.h"

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Perm = QFileDevice::Permission;

// A file the store or a profile replaces keeps the access its owner gave it: a read-only store
// stays read-only even for a program that may write it anyway (as root).
TEST(AtomicFile, TheReplacedFileKeepsItsMode)
{
    struct Case
    {
        const char *name;
        QFileDevice::Permissions mode;
        bool needsRoot; // only root may replace a file it cannot write
    };
    const Case cases[] = {
        {"owner and group", Perm::ReadOwner | Perm::WriteOwner | Perm::ReadGroup, false},
        {"everyone reads", Perm::ReadOwner | Perm::WriteOwner | Perm::ReadGroup | Perm::ReadOther, false},
        {"read-only", Perm::ReadOwner | Perm::ReadGroup | Perm::ReadOther, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0)
            continue;
        testsupport::TempDir dir;
        const QString path = dir.filePath(QStringLiteral("store.reg"));
        ASSERT_TRUE(io::writeFileAtomically(path, "old"));
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));

        QString error;
        ASSERT_TRUE(io::writeFileAtomically(path, "new", &error)) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("new"));
        const QFileDevice::Permissions ownerGroupOther = Perm::ReadOwner | Perm::WriteOwner | Perm::ExeOwner |
                                                         Perm::ReadGroup | Perm::WriteGroup | Perm::ExeGroup |
                                                         Perm::ReadOther | Perm::WriteOther | Perm::ExeOther;
        EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, c.mode);
    }
}

// A write that the file system refuses half way (here: a file size limit, as a full disk would)
// names the system's reason, not the cancellation that follows it.
TEST(AtomicFile, AFailedWriteNamesTheSystemsReason)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    ASSERT_TRUE(io::writeFileAtomically(path, "old"));

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = io::writeFileAtomically(path, QByteArray(1 << 20, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(QStringLiteral("big.csv"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("too large"), Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("cancel"), Qt::CaseInsensitive)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

} // namespace
