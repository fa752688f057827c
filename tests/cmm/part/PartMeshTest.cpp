// Parts read from STL meshes: contacts are with the triangles, so a faceted cylinder shows its
// facets, which is how these tests know the mesh path was taken.
#include "PartTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace parttest;
using Eigen::Vector3d;

namespace {

using Triangle = std::array<Vector3d, 3>;

// The box X 0..100, Y 0..80, Z 0..50 as twelve triangles wound outwards.
std::vector<Triangle> boxTriangles()
{
    const Vector3d p[8] = {{0, 0, 0},  {100, 0, 0},  {100, 80, 0},  {0, 80, 0},
                           {0, 0, 50}, {100, 0, 50}, {100, 80, 50}, {0, 80, 50}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    std::vector<Triangle> triangles;
    for (const auto &q : quads) {
        triangles.push_back({p[q[0]], p[q[1]], p[q[2]]});
        triangles.push_back({p[q[0]], p[q[2]], p[q[3]]});
    }
    return triangles;
}

// A cylinder of radius 20 on the Z axis, Z 0..40, as a prism over a regular polygon of `sides`
// corners on the circle (corner 0 on +X).
std::vector<Triangle> cylinderTriangles(int sides)
{
    std::vector<Triangle> triangles;
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * M_PI * i / sides;
        const double a1 = 2 * M_PI * (i + 1) / sides;
        const Vector3d b0(20 * std::cos(a0), 20 * std::sin(a0), 0),
            b1(20 * std::cos(a1), 20 * std::sin(a1), 0);
        const Vector3d t0 = b0 + Vector3d(0, 0, 40), t1 = b1 + Vector3d(0, 0, 40);
        triangles.push_back({b0, b1, t1});
        triangles.push_back({b0, t1, t0});
        triangles.push_back({Vector3d(0, 0, 40), t0, t1});
        triangles.push_back({Vector3d(0, 0, 0), b1, b0});
    }
    return triangles;
}

void writeAscii(const QString &path, const std::vector<Triangle> &triangles)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QByteArray text = "solid part\n";
    for (const Triangle &t : triangles) {
        const Vector3d n = (t[1] - t[0]).cross(t[2] - t[0]).normalized();
        text += QByteArray("facet normal ") + QByteArray::number(n.x(), 'g', 17) + ' ' +
                QByteArray::number(n.y(), 'g', 17) + ' ' + QByteArray::number(n.z(), 'g', 17) +
                "\nouter loop\n";
        for (const Vector3d &v : t)
            text += QByteArray("vertex ") + QByteArray::number(v.x(), 'g', 17) + ' ' +
                    QByteArray::number(v.y(), 'g', 17) + ' ' + QByteArray::number(v.z(), 'g', 17) + '\n';
        text += "endloop\nendfacet\n";
    }
    text += "endsolid part\n";
    file.write(text);
}

void writeBinary(const QString &path, const std::vector<Triangle> &triangles)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray data(80, ' ');
    const std::uint32_t count = std::uint32_t(triangles.size());
    data.append(reinterpret_cast<const char *>(&count), 4);
    for (const Triangle &t : triangles) {
        const Vector3d n = (t[1] - t[0]).cross(t[2] - t[0]).normalized();
        float values[12] = {float(n.x()), float(n.y()), float(n.z())};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                values[3 + 3 * i + j] = float(t[i][j]);
        data.append(reinterpret_cast<const char *>(values), sizeof values);
        data.append(2, '\0');
    }
    file.write(data);
}

struct MeshCase
{
    const char *name;
    bool cylinder; // else the box
    Vector3d start;
    Vector3d direction;
    double radius;
    Vector3d centre;
};

const double facetCentre = 20 * std::cos(M_PI / 24); // distance of a facet's middle from the axis

const MeshCase meshCases[] = {
    {"box top", false, {50, 40, 90}, {0, 0, -1}, 2, {50, 40, 52}},
    {"box side, oblique", false, {-20, 40, 25}, {1, 0, 0.5}, 3, {-3, 40, 33.5}},
    {"box edge", false, {-10, 40, 51}, {1, 0, 0}, 2, {-std::sqrt(3.0), 40, 51}},
    {"box corner",
     false,
     {-10, -10, 60},
     {1, 1, -1},
     2,
     Vector3d(0, 0, 50) - 2 * Vector3d(1, 1, -1).normalized()},
    // Towards the middle of a facet the mesh lies inside the true cylinder by 20 (1 - cos(pi/24)).
    {"cylinder facet middle",
     true,
     {std::cos(M_PI / 24) * 50, std::sin(M_PI / 24) * 50, 20},
     {-std::cos(M_PI / 24), -std::sin(M_PI / 24), 0},
     2,
     {std::cos(M_PI / 24) * (facetCentre + 2), std::sin(M_PI / 24) * (facetCentre + 2), 20}},
    // Towards a corner of the polygon the sphere meets the vertical edge there.
    {"cylinder facet corner", true, {50, 0, 20}, {-1, 0, 0}, 2, {22, 0, 20}},
};

TEST(PartMesh, ContactsAreWithTheTrianglesTheirEdgesAndCorners)
{
    const testsupport::TempDir dir;
    const QString boxPath = dir.filePath(QStringLiteral("box.stl"));
    const QString cylinderPath = dir.filePath(QStringLiteral("cylinder.STL"));
    writeAscii(boxPath, boxTriangles());
    writeBinary(cylinderPath, cylinderTriangles(24));
    QString error;
    const auto boxModel = PartModel::load(boxPath, &error);
    ASSERT_TRUE(boxModel) << error.toStdString();
    const auto cylinderModel = PartModel::load(cylinderPath, &error);
    ASSERT_TRUE(cylinderModel) << error.toStdString();
    EXPECT_EQ(boxModel->faceCount(), 0);
    EXPECT_TRUE(boxModel->bounds().isApprox(Eigen::AlignedBox3d(Vector3d(0, 0, 0), Vector3d(100, 80, 50))));

    for (const MeshCase &c : meshCases) {
        SCOPED_TRACE(c.name);
        const auto &model = c.cylinder ? cylinderModel : boxModel;
        const Vector3d direction = c.direction.normalized();
        const PartModel::Contact contact = model->firstContact(c.start, direction, 100, c.radius);
        ASSERT_TRUE(contact.hit);
        // The binary file holds single-precision numbers.
        const double tolerance = c.cylinder ? 1e-5 : 1e-9;
        EXPECT_LT((contact.centre - c.centre).norm(), tolerance) << contact.centre.transpose();
        EXPECT_NEAR((contact.centre - contact.surfacePoint).norm(), c.radius, tolerance);
        EXPECT_EQ(contact.face, -1);
    }
    // The faceted cylinder is visibly not the exact one: its facet lies 0.17 mm inside it.
    const PartModel::Contact facet =
        cylinderModel->firstContact(meshCases[4].start, meshCases[4].direction, 100, 2);
    EXPECT_GT(22.0 - facet.centre.head<2>().norm(), 0.17);

    // A start closer than the radius to a triangle overlaps; beside the mesh nothing is met.
    const PartModel::Contact overlap = boxModel->firstContact({50, 40, 51}, {0, 0, 1}, 10, 2);
    EXPECT_TRUE(overlap.hit);
    EXPECT_EQ(overlap.travel, 0.0);
    EXPECT_FALSE(boxModel->firstContact({-10, 90, 25}, {1, 0, 0}, 200, 2).hit);
}

} // namespace
