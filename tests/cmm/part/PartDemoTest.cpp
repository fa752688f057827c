// The demo part the build writes (tools/makepart): it loads, has the faces of its features, and a
// probe touches each feature where the part's numbers say.
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parttest;
using Eigen::Vector3d;

namespace {

// Loads the demo part once through a function-local static set by an immediately invoked lambda,
// so both demo tests share one model. A failed load is reported once, with the load error. The
// null pointer stays cached, so each caller's ASSERT_TRUE then stops its test.
std::shared_ptr<const PartModel> demo()
{
    static const std::shared_ptr<const PartModel> model = [] {
        QString error;
        auto loaded = PartModel::load(demoPartPath(), &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }();
    return model;
}

// Two points count as equal when their Euclidean distance is under 1e-6.
bool near(const Vector3d &a, const Vector3d &b)
{
    return (a - b).norm() < 1e-6;
}

// One expected feature face: some face must match its kind, radius and origin, and the first match
// found must carry the expected internal flag.
struct FeatureCase
{
    const char *name;
    Kind kind;
    Vector3d origin; // on the axis: compared in the plane square to it
    double radius;
    // Compared with FaceFeature::internal: false for the boss and the dome, true for the bore, the
    // hole and the slot ends.
    bool internal;
};

TEST(PartDemo, LoadsWithTheFacesOfItsFeatures)
{
    const auto model = demo();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->path(), demoPartPath());
    // The box spans X 0..160 and Z -30..15, and its top Y is 100; only its bottom Y is checked
    // loosely, between -6 and -3.
    const Eigen::AlignedBox3d bounds = model->bounds();
    EXPECT_NEAR(bounds.min().x(), 0, 1e-6);
    EXPECT_NEAR(bounds.max().x(), 160, 1e-6);
    EXPECT_NEAR(bounds.max().y(), 100, 1e-6);
    EXPECT_NEAR(bounds.min().z(), -30, 1e-6);
    EXPECT_NEAR(bounds.max().z(), 15, 1e-6);
    EXPECT_LT(bounds.min().y(), -3); // the wave reaches out in front of Y 0
    EXPECT_GT(bounds.min().y(), -6);

    // The two "slot end" cases differ only in X (20 and 70), so the origin check makes each end of
    // the slot be found on its own.
    const FeatureCase features[] = {
        {"boss", Kind::Cylinder, {35, 65, 0}, 15, false},
        {"bore", Kind::Cylinder, {85, 65, 0}, 10, true},
        {"countersunk hole", Kind::Cylinder, {115, 22, 0}, 5, true},
        {"slot end", Kind::Cylinder, {20, 22, 0}, 6, true},
        {"slot end", Kind::Cylinder, {70, 22, 0}, 6, true},
        {"dome", Kind::Sphere, {130, 65, -10}, 25, false},
    };
    for (const FeatureCase &f : features) {
        SCOPED_TRACE(f.name);
        // Spheres compare their whole centre. Cylinders must have an axis parallel to Z, either
        // way round, and are compared without Z: head<2>().homogeneous() turns (35,65,-7) and
        // (35,65,0) both into (35,65,1).
        const int face = findFace(*model, [&](const PartModel::FaceFeature &feature) {
            if (feature.kind != f.kind || std::abs(feature.radius - f.radius) > 1e-6)
                return false;
            if (f.kind == Kind::Sphere)
                return near(feature.origin, f.origin);
            return std::abs(std::abs(feature.axis.z()) - 1) < 1e-9 &&
                   near(feature.origin.head<2>().homogeneous(), f.origin.head<2>().homogeneous());
        });
        ASSERT_GE(face, 0);
        EXPECT_EQ(model->faceFeature(face).internal, f.internal);
    }
    // The countersink cone: origin (115,22,-10), axis +Z, half angle 45 degrees, and internal.
    const int cone = findFace(*model, [](const PartModel::FaceFeature &f) { return f.kind == Kind::Cone; });
    ASSERT_GE(cone, 0);
    EXPECT_TRUE(near(model->faceFeature(cone).origin, {115, 22, -10}));
    EXPECT_TRUE(near(model->faceFeature(cone).axis, {0, 0, 1}));
    EXPECT_NEAR(model->faceFeature(cone).halfAngle, M_PI / 4, 1e-9);
    EXPECT_TRUE(model->faceFeature(cone).internal);
    // The top face is the plane with normal +Z that passes through Z 0.
    const int top = findFace(*model, [](const PartModel::FaceFeature &f) {
        return f.kind == Kind::Plane && near(f.axis, {0, 0, 1}) && std::abs(f.origin.z()) < 1e-9;
    });
    EXPECT_GE(top, 0);
    // At least one face has no analytic kind.
    EXPECT_GE(findFace(*model, [](const PartModel::FaceFeature &f) { return f.kind == Kind::Other; }), 0);
}

// One probe move: a sphere of the given radius starts at start and moves along direction; its
// first contact must put the centre at centre, on a face of the given kind.
struct DemoContactCase
{
    const char *name;
    Vector3d start;
    Vector3d direction;
    double radius;
    Vector3d centre;
    Kind kind;
};

// Used by the countersink case.
const double root2 = std::sqrt(2.0);

// Worked stops: the boss side is at 35-15=20, so the centre stops at 18; the bore wall is at
// 85+10, so 93; the slot end is at 70+6, so 74; the block end is at 160, so 162. In the
// countersink, 7.5 off the axis, the 45 degree wall is at Z -10+7.5. A sphere of radius 1 resting
// on a 45 degree wall sits 1·√2 above it vertically.
const DemoContactCase demoContacts[] = {
    {"top face", {10, 50, 20}, {0, 0, -1}, 2, {10, 50, 2}, Kind::Plane},
    {"boss top", {35, 65, 40}, {0, 0, -1}, 2, {35, 65, 17}, Kind::Plane},
    {"boss side", {0, 65, 7}, {1, 0, 0}, 2, {18, 65, 7}, Kind::Cylinder},
    {"bore wall", {85, 65, -15}, {1, 0, 0}, 2, {93, 65, -15}, Kind::Cylinder},
    {"dome top", {130, 65, 50}, {0, 0, -1}, 2, {130, 65, 17}, Kind::Sphere},
    {"countersink", {122.5, 22, 10}, {0, 0, -1}, 1, {122.5, 22, -10 + 7.5 + root2}, Kind::Cone},
    {"countersunk hole", {115, 22, -20}, {0, 1, 0}, 1, {115, 26, -20}, Kind::Cylinder},
    {"slot floor", {45, 22, 10}, {0, 0, -1}, 2, {45, 22, -6}, Kind::Plane},
    {"slot wall", {45, 22, -4}, {0, 1, 0}, 2, {45, 26, -4}, Kind::Plane},
    {"slot end", {45, 22, -4}, {1, 0, 0}, 2, {74, 22, -4}, Kind::Cylinder},
    {"block end", {200, 50, -15}, {-1, 0, 0}, 2, {162, 50, -15}, Kind::Plane},
};

TEST(PartDemo, ProbeTouchesEachFeatureWhereItsNumbersSay)
{
    const auto model = demo();
    ASSERT_TRUE(model);
    for (const DemoContactCase &c : demoContacts) {
        SCOPED_TRACE(c.name);
        // Every expected centre lies less than 100 along the direction from its start; the dome
        // top, for example, travels 50-17=33.
        const PartModel::Contact contact = model->firstContact(c.start, c.direction, 100, c.radius);
        ASSERT_TRUE(contact.hit);
        EXPECT_LT((contact.centre - c.centre).norm(), 1e-9) << contact.centre.transpose();
        ASSERT_GE(contact.face, 0);
        EXPECT_EQ(model->faceFeature(contact.face).kind, c.kind);
    }
}

// The wavy front: the contact is r from the B-spline face, on the wave Y = 4 sin(2 pi X / 80)
// (to the interpolation's accuracy), with the normal from the touched point to the centre.
TEST(PartDemo, ProbeTouchesTheFreeFormFront)
{
    const auto model = demo();
    ASSERT_TRUE(model);
    // The probe, radius 2, starts at Y -40 and Z -15 and moves in +Y at X positions spread across
    // the wave's 80 mm period.
    for (const double x : {10.0, 20.0, 47.5, 100.0, 150.0}) {
        SCOPED_TRACE(x);
        const PartModel::Contact contact = model->firstContact({x, -40, -15}, {0, 1, 0}, 100, 2);
        ASSERT_TRUE(contact.hit);
        ASSERT_GE(contact.face, 0);
        EXPECT_EQ(model->faceFeature(contact.face).kind, Kind::Other);
        // At X 20 the wave gives Y = 4·sin(π/2) = 4; the touched point must lie on this curve to
        // within 1e-3.
        EXPECT_NEAR(contact.surfacePoint.y(), 4 * std::sin(2 * M_PI * contact.surfacePoint.x() / 80), 1e-3);
        // The centre must be 2 from the nearest point of the whole part, so no other face comes
        // closer than the one touched.
        EXPECT_NEAR(model->nearest(contact.centre).distance, 2, 1e-6);
        // The centre is surfacePoint + 2·normal, so the normal is unit length and points from the
        // touched point to the centre; it points in -Y, back towards the side the probe came from.
        EXPECT_LT((contact.centre - contact.surfacePoint - 2 * contact.normal).norm(), 1e-6);
        EXPECT_LT(contact.normal.y(), 0);
    }
}

} // namespace
