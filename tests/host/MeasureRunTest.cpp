#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostSession.h"
#include "host/results/ScanDataFile.h"

#include "cmm/machine/Machine.h"

#include "AgentSession.h"
#include "HostTestSupport.h"

#include "platform/automation/Variant.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

// The unknown scan's run on the host, as its agent drives it: the list made from the feature,
// every record sent, the probe's scanning mode left with "AK" and "BF", and the Q-Data file.

namespace {

using automation::Variant;
using hosttest::waitFor;

class MeasureRunTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startAgentInReadySession()); }

    // Sends the records the agent sends (not the solve record), in order, each waited for.
    void sendList(const host::FeatureObject &feature)
    {
        for (const host::CommandList::Record &r : feature.commandList().records()) {
            if (r.flags & host::CommandList::FlagSolve)
                continue;
            ASSERT_NO_FATAL_FAILURE(send(r.text));
            ASSERT_EQ(session->coreData()->S0(), 0.0) << qPrintable(r.text);
        }
    }
};

TEST_F(MeasureRunTest, TouchOrSoftScanInSpaceEndsInTheQDataFileWithTheScannedPoints)
{
    // An oblique surface through the origin with the normal 0, 0.6, 0.8; the path runs on it from
    // the origin toward 0, 4, -3 (5 mm), the start taught, the end typed.
    const struct
    {
        const char *name;
        bool analog;
        qint32 targets;
        const char *quiller;
        qsizetype points;
        const char *header;
    } cases[] = {
        {"touch probe: a touch per 0.5 mm", false, 600, "AG Quiller.Write 0,4,XY,%1,BRACKET 7,PC-1,2.5", 11,
         "Q-DATA UNIT=MM POINTS=11\nTARGETS=0\nAXIS=XY\nPART=BRACKET 7\nPIECE=PC-1\nR=2.5\nX Y Z I J K\n"},
        {"soft probe: four targets, three points on each way", true, 4,
         "AG Quiller.Write 4,4,S,%1,BRACKET 7,PC-1,2.5", 13,
         "Q-DATA UNIT=MM POINTS=13\nTARGETS=4\nAXIS=S\nPART=BRACKET 7\nPIECE=PC-1\nR=2.5\nX Y Z I J K\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host::FeatureObject &feature = *session->featureObject();
        const QString scanFile = session->tempDirectory() + QStringLiteral("/tmpScanData.csv");
        feature.setProperty(QStringLiteral("ScanMode"), Variant(true));
        feature.setProperty(QStringLiteral("tmpScanDataFile"), Variant(scanFile));
        feature.setProperty(QStringLiteral("DepIndAxis"),
                            Variant(c.analog ? QStringLiteral("S") : QStringLiteral("XY")));
        feature.setProperty(QStringLiteral("AnalogMode"), Variant(c.analog));
        feature.setProperty(QStringLiteral("NoTargets"), Variant(c.targets));
        feature.setProperty(QStringLiteral("DistTouch"), Variant(0.5));
        feature.setProperty(QStringLiteral("Clearance"), Variant(5.0));
        feature.SetFirstPosition(0, 0, 0);
        feature.SetSecondPosition(0, 4, -3);
        feature.SetSurfaceNormal(0, 0.6, 0.8);
        feature.SetDirectionVector(0, 0.8, -0.6);
        qint16 type = c.analog ? 17 : 16;
        feature.NewFeature(type);
        ASSERT_EQ(feature.MakeCommandList(0), 0);
        ASSERT_NO_FATAL_FAILURE(sendList(feature));
        feature.FinishCommandList();
        if (c.analog) {
            ASSERT_NO_FATAL_FAILURE(send(QStringLiteral("AK")));
            ASSERT_NO_FATAL_FAILURE(send(QStringLiteral("BF")));
            const cmm::Machine &machine = session->machine();
            EXPECT_FALSE(machine.isTracking());
            EXPECT_NEAR(machine.y(), 4 + 2 * 0.6, 1e-9) << "backed off by Backoff along the normal";
            EXPECT_NEAR(machine.z(), -3 + 2 * 0.8, 1e-9);
        }

        QList<host::ScanPoint> points;
        ASSERT_TRUE(host::ScanDataFile::read(scanFile, points));
        ASSERT_EQ(points.size(), c.points);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const host::ScanPoint &p = points.at(i);
            EXPECT_NEAR(p.y * 0.6 + p.z * 0.8, 0.0, 1e-9) << "on the surface, point " << i;
            EXPECT_NEAR(p.x, 0.0, 1e-12);
            EXPECT_NEAR(p.j, 0.6, 1e-12) << i;
            EXPECT_NEAR(p.k, 0.8, 1e-12) << i;
            if (i > 0) {
                EXPECT_LE(std::hypot(p.y - points.at(i - 1).y, p.z - points.at(i - 1).z), 0.5 + 1e-9) << i;
            }
        }
        EXPECT_NEAR(points.last().y, 4.0, 1e-9);
        EXPECT_NEAR(points.last().z, -3.0, 1e-9);

        const QString output = session->tempDirectory() + QStringLiteral("/part, run 1.dat");
        ASSERT_NO_FATAL_FAILURE(send(QString::fromLatin1(c.quiller).arg(output)));
        ASSERT_EQ(session->coreData()->S0(), 0.0);
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ASSERT_TRUE(text.startsWith(QString::fromLatin1(c.header))) << qPrintable(text.left(200));
        const QStringList rows =
            text.mid(qsizetype(qstrlen(c.header))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), c.points);
        const QStringList last = rows.last().split(QLatin1Char(' '));
        EXPECT_EQ(last, (QStringList{"0", "4", "-3", "0", "0.6", "0.8"}));
    }
}

} // namespace
