// Nearest points, the face under a point, and the reasons a part file is refused.
#include "PartTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace parttest;
using Eigen::Vector3d;

namespace {

// The expected nearest point of the box surface: its distance, the foot point, the normal there,
// and whether a face index is reported (false for the edge and corner cases).
struct NearestCase
{
    const char *name;
    Vector3d point;
    double distance;
    Vector3d foot;
    Vector3d normal;
    bool onFace;
};

TEST(PartQuery, NearestPointsOfTheSurface)
{
    // Beside the top edge: (-3,40,54) minus the foot (0,40,50) is (-3,0,4), of length 5, so the
    // normal is (-0.6,0,0.8). The inside case gives a positive distance of 5, and its normal is
    // still +Z, not the direction from the point to the foot.
    const NearestCase cases[] = {
        {"above the top", {50, 40, 60}, 10, {50, 40, 50}, {0, 0, 1}, true},
        {"inside, under the top", {50, 40, 45}, 5, {50, 40, 50}, {0, 0, 1}, true},
        {"beside the top edge", {-3, 40, 54}, 5, {0, 40, 50}, {-0.6, 0, 0.8}, false},
        {"off a corner", {-1, -2, 52}, 3, {0, 0, 50}, Vector3d(-1, -2, 2) / 3, false},
    };
    const auto model = PartModel::fromShape(box());
    for (const NearestCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PartModel::Nearest nearest = model->nearest(c.point);
        EXPECT_NEAR(nearest.distance, c.distance, 1e-9);
        EXPECT_LT((nearest.point - c.foot).norm(), 1e-9);
        EXPECT_LT((nearest.normal - c.normal).norm(), 1e-9);
        EXPECT_EQ(nearest.face >= 0, c.onFace);
    }
    const auto bar = PartModel::fromShape(roundBar());
    // The point (30,40,20) is 50 from the Z axis; taking away the radius 20 leaves a distance of
    // 30, and the normal is (30,40,0)/50.
    const PartModel::Nearest side = bar->nearest({30, 40, 20});
    EXPECT_NEAR(side.distance, 30, 1e-9);
    EXPECT_LT((side.normal - Vector3d(0.6, 0.8, 0)).norm(), 1e-9);
    EXPECT_EQ(bar->faceFeature(side.face).kind, Kind::Cylinder);
}

struct FaceAtCase
{
    const char *name;
    Vector3d point;
    double tolerance;
    Vector3d faceNormal; // zero: no face
};

TEST(PartQuery, FaceAtAPoint)
{
    // 50.0005 is 0.0005 above the top, inside the 1e-3 tolerance; 50.5 is 0.5 above it, so no face
    // is found.
    const FaceAtCase cases[] = {
        {"on the top", {50, 40, 50}, 1e-6, {0, 0, 1}},
        {"just above the top, in tolerance", {50, 40, 50.0005}, 1e-3, {0, 0, 1}},
        {"above the top, beyond tolerance", {50, 40, 50.5}, 1e-3, {0, 0, 0}},
        {"on the left side", {0, 40, 25}, 1e-6, {-1, 0, 0}},
        {"far away", {500, 40, 25}, 1e-3, {0, 0, 0}},
    };
    const auto model = PartModel::fromShape(box());
    // A box has six planar faces, one for each side.
    EXPECT_EQ(model->faceCount(), 6);
    for (const FaceAtCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int face = model->faceAt(c.point, c.tolerance);
        if (c.faceNormal.isZero()) {
            EXPECT_EQ(face, -1);
            continue;
        }
        ASSERT_GE(face, 0);
        EXPECT_EQ(model->faceFeature(face).kind, Kind::Plane);
        EXPECT_LT((model->faceFeature(face).axis - c.faceNormal).norm(), 1e-12);
    }
}

struct LoadErrorCase
{
    const char *name;
    const char *file; // written with the content below unless null content
    const char *content;
    const char *reason;
};

TEST(PartQuery, FilesThatAreNoPartsAreRefusedWithAReason)
{
    // The "missing" case has null content, so no file is written and load must report that the
    // path does not exist.
    const LoadErrorCase cases[] = {
        {"missing", "missing.step", nullptr, "does not exist"},
        {"garbage STEP", "garbage.step", "this is no STEP file\n", "not a readable STEP file"},
        {"STEP without shapes", "empty.stp",
         "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n",
         "no solid or faces"},
        {"garbage STL", "garbage.stl", "nothing here", "not a readable STL file"},
        {"unknown kind", "part.iges", "whatever", "unknown kind"},
    };
    const testsupport::TempDir dir;
    for (const LoadErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        if (c.content)
            dir.write(QString::fromLatin1(c.file), QByteArray(c.content));
        QString error;
        EXPECT_EQ(PartModel::load(path, &error), nullptr);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // Every refusal names both the reason and the full path of the file.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

} // namespace
