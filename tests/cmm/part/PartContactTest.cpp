// Contacts of the probe sphere with B-rep shapes made in code: each analytic face kind, a
// B-spline face, convex edges and vertices, misses, starts that already overlap, a probe of radius 0.
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parttest;
using Eigen::Vector3d;

namespace {

// Used for the expected results of diagonal paths and of contacts on edges, where a centre 1 mm
// above the top, with radius 2, sits √3 mm out from the edge.
const double root2 = std::sqrt(2.0);
const double root3 = std::sqrt(3.0);

// One sweep of the probe sphere from start along direction, for at most distance. When hit is true
// it gives the centre at first contact, the outward normal there and the touched face's kind. The
// B-spline cases use a tolerance of 1e-6 rather than 1e-9.
struct ContactCase
{
    const char *name;
    TopoDS_Shape (*shape)();
    Vector3d start;
    Vector3d direction; // normalised by the test
    double distance;
    double radius;
    bool hit;
    Vector3d centre;
    Vector3d normal;
    Kind faceKind; // the touched face's kind; Other with faceTouched false for edges and vertices
    bool faceTouched;
    double tolerance;
};

// Worked sizes: the box's top is at z 50 and its side at x 0, the bore has radius 15, and the bar
// has radius 20 and a top at z 40. On the oblique side, a probe of radius 3 stops at x -3 after 17
// mm along x, so z rises by 8.5 to 33.5. Off the bar's axis at y 5, the centre lies on the
// radius-22 circle, at x -√(22² - 25). The ball has radius 25, so off its centre z is √(27² - 10²)
// = √629. Stopping short: radius 2 needs 8 mm from x -10, and 7.9 is not enough.
const ContactCase contactCases[] = {
    {"top plane",
     box,
     {50, 40, 90},
     {0, 0, -1},
     100,
     2,
     true,
     {50, 40, 52},
     {0, 0, 1},
     Kind::Plane,
     true,
     1e-9},
    {"side plane, oblique",
     box,
     {-20, 40, 25},
     {1, 0, 0.5},
     100,
     3,
     true,
     {-3, 40, 33.5},
     {-1, 0, 0},
     Kind::Plane,
     true,
     1e-9},
    {"cylinder outside through the axis",
     roundBar,
     {-50, 0, 20},
     {1, 0, 0},
     100,
     2,
     true,
     {-22, 0, 20},
     {-1, 0, 0},
     Kind::Cylinder,
     true,
     1e-9},
    {"cylinder outside off the axis",
     roundBar,
     {-50, 5, 20},
     {1, 0, 0},
     100,
     2,
     true,
     {-std::sqrt(22.0 * 22.0 - 25.0), 5, 20},
     Vector3d(-std::sqrt(22.0 * 22.0 - 25.0), 5, 0) / 22.0,
     Kind::Cylinder,
     true,
     1e-9},
    {"bore inside through the axis",
     boredBlock,
     {0, 0, 20},
     {1, 0, 0},
     100,
     2,
     true,
     {13, 0, 20},
     {-1, 0, 0},
     Kind::Cylinder,
     true,
     1e-9},
    {"bore inside, diagonal",
     boredBlock,
     {0, 0, 20},
     {1, 1, 0},
     100,
     2,
     true,
     {13 / root2, 13 / root2, 20},
     {-1 / root2, -1 / root2, 0},
     Kind::Cylinder,
     true,
     1e-9},
    {"sphere through the centre",
     ball,
     {0, 0, 100},
     {0, 0, -1},
     200,
     2,
     true,
     {0, 0, 27},
     {0, 0, 1},
     Kind::Sphere,
     true,
     1e-9},
    {"sphere off the centre",
     ball,
     {10, 0, 100},
     {0, 0, -1},
     200,
     2,
     true,
     {10, 0, std::sqrt(629.0)},
     Vector3d(10, 0, std::sqrt(629.0)) / 27.0,
     Kind::Sphere,
     true,
     1e-9},
    {"countersink cone",
     countersunkBlock,
     {35, 30, 20},
     {0, 0, -1},
     100,
     1,
     true,
     {35, 30, -5 + root2},
     {-1 / root2, 0, 1 / root2},
     Kind::Cone,
     true,
     1e-9},
    {"B-spline face through the axis",
     splineHalfPipe,
     {0, 50, 20},
     {0, -1, 0},
     100,
     2,
     true,
     {0, 22, 20},
     {0, 1, 0},
     Kind::Other,
     true,
     1e-6},
    {"B-spline face off the axis",
     splineHalfPipe,
     {5, 50, 20},
     {0, -1, 0},
     100,
     2,
     true,
     {5, std::sqrt(22.0 * 22.0 - 25.0), 20},
     Vector3d(5, std::sqrt(22.0 * 22.0 - 25.0), 0) / 22.0,
     Kind::Other,
     true,
     1e-6},
    // Passing 1 mm above the top face's level, the sphere meets the convex top edge first.
    {"convex edge",
     box,
     {-10, 40, 51},
     {1, 0, 0},
     100,
     2,
     true,
     {-root3, 40, 51},
     {-root3 / 2, 0, 0.5},
     Kind::Other,
     false,
     1e-9},
    {"vertex",
     box,
     {-10, -10, 60},
     {1, 1, -1},
     100,
     2,
     true,
     Vector3d(0, 0, 50) - 2 * Vector3d(1, 1, -1) / root3,
     Vector3d(-1, -1, 1) / root3,
     Kind::Other,
     false,
     1e-9},
    {"circular rim of the bar",
     roundBar,
     {-30, 0, 41},
     {1, 0, 0},
     100,
     2,
     true,
     {-20 - root3, 0, 41},
     {-root3 / 2, 0, 0.5},
     Kind::Other,
     false,
     1e-9},
    {"radius 0 on the top plane",
     box,
     {50, 40, 90},
     {0, 0, -1},
     100,
     0,
     true,
     {50, 40, 50},
     {0, 0, 1},
     Kind::Plane,
     true,
     1e-9},
    {"radius 0 into the bore",
     boredBlock,
     {0, 0, 20},
     {0, -1, 0},
     100,
     0,
     true,
     {0, -15, 20},
     {0, 1, 0},
     Kind::Cylinder,
     true,
     1e-9},
    {"miss: path beside the part",
     box,
     {-10, 90, 25},
     {1, 0, 0},
     200,
     2,
     false,
     {},
     {},
     Kind::Other,
     false,
     0},
    {"miss: moving away", box, {50, 40, 60}, {0, 0, 1}, 100, 2, false, {}, {}, Kind::Other, false, 0},
    {"miss: stops short", box, {-10, 40, 25}, {1, 0, 0}, 7.9, 2, false, {}, {}, Kind::Other, false, 0},
    {"miss: through the bore",
     boredBlock,
     {0, 0, 60},
     {0, 0, -1},
     100,
     2,
     false,
     {},
     {},
     Kind::Other,
     false,
     0},
};

// The parameter carries every case, so the fixture adds nothing.
class PartContact : public testing::TestWithParam<ContactCase>
{};

// Besides centre and normal, travel must equal the start-to-centre distance projected on the
// direction, and surfacePoint must lie one radius from the centre against the normal. A face index
// of at least 0 is needed for a face touch and -1 for an edge or vertex. The normal's tolerance is
// ten times the larger of the case's tolerance and 1e-9.
TEST_P(PartContact, FirstContactIsWhereTheGeometrySaysIt)
{
    const ContactCase &c = GetParam();
    const auto model = PartModel::fromShape(c.shape());
    const Vector3d direction = c.direction.normalized();
    const PartModel::Contact contact = model->firstContact(c.start, direction, c.distance, c.radius);
    ASSERT_EQ(contact.hit, c.hit);
    if (!c.hit)
        return;
    EXPECT_LT((contact.centre - c.centre).norm(), c.tolerance) << contact.centre.transpose();
    EXPECT_LT((contact.normal - c.normal).norm(), std::max(c.tolerance, 1e-9) * 10)
        << contact.normal.transpose();
    EXPECT_NEAR(contact.travel, (c.centre - c.start).dot(direction), c.tolerance);
    EXPECT_LT((contact.surfacePoint - (contact.centre - c.radius * contact.normal)).norm(), c.tolerance);
    if (c.faceTouched) {
        ASSERT_GE(contact.face, 0);
        EXPECT_EQ(model->faceFeature(contact.face).kind, c.faceKind);
    } else {
        EXPECT_EQ(contact.face, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PartContact, testing::ValuesIn(contactCases),
                         [](const testing::TestParamInfo<ContactCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

struct OverlapCase
{
    const char *name;
    Vector3d start;
    double radius;
    Vector3d surfacePoint;
};

// A start where the sphere already overlaps the part (near a face, or with its centre inside the
// material) is a contact at travel 0, whatever the direction.
TEST(PartContactStart, AnOverlappingStartIsAContactAtTravelZero)
{
    // Each start overlaps the box, so the direction of 0,0,1, pointing away from the part, still
    // gives a contact with travel 0 and the centre left at the start. surfacePoint is where the
    // box's surface lies closest, as for the near-edge case at x -1, which meets the edge at 0,
    // 40, 50.
    const OverlapCase cases[] = {
        {"1 mm above the top face", {50, 40, 51}, 2, {50, 40, 50}},
        {"inside the material", {50, 40, 45}, 2, {50, 40, 50}},
        {"inside the material, radius 0", {50, 40, 45}, 0, {50, 40, 50}},
        {"near the top edge", {-1, 40, 51}, 2, {0, 40, 50}},
    };
    const auto model = PartModel::fromShape(box());
    for (const OverlapCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PartModel::Contact contact = model->firstContact(c.start, Vector3d(0, 0, 1), 100, c.radius);
        ASSERT_TRUE(contact.hit);
        EXPECT_EQ(contact.travel, 0.0);
        EXPECT_EQ(contact.centre, c.start);
        EXPECT_LT((contact.surfacePoint - c.surfacePoint).norm(), 1e-9);
    }
    // Standing exactly where a contact left it, the probe backs off freely.
    const PartModel::Contact touched = model->firstContact({50, 40, 90}, {0, 0, -1}, 100, 2);
    ASSERT_TRUE(touched.hit);
    // The centre left by a contact is exactly one radius from the face, and that distance does not
    // count as an overlap, so moving away finds nothing.
    EXPECT_FALSE(model->firstContact(touched.centre, {0, 0, 1}, 10, 2).hit);
}

} // namespace
