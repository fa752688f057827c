// The edges the host window draws a part from: every B-rep edge as a polyline that follows it
// closely, worked out once.
#include "PartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parttest;
using Eigen::Vector3d;

namespace {

// How many of the point's coordinates lie on one of the box's faces (X 0..100, Y 0..80, Z 0..50).
int coordinatesOnFaces(const Vector3d &p)
{
    const auto onEither = [](double v, double low, double high) {
        return std::abs(v - low) < 1e-9 || std::abs(v - high) < 1e-9;
    };
    return int(onEither(p.x(), 0, 100)) + int(onEither(p.y(), 0, 80)) + int(onEither(p.z(), 0, 50));
}

} // namespace

TEST(PartEdges, ABoxHasItsTwelveEdgesFromCornerToCorner)
{
    const auto model = PartModel::fromShape(box());
    const auto &edges = model->edgePolylines();
    ASSERT_EQ(edges.size(), 12u);
    double length = 0;
    for (const PartModel::Polyline &line : edges) {
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(coordinatesOnFaces(line.front()), 3) << "an edge starts at a corner";
        EXPECT_EQ(coordinatesOnFaces(line.back()), 3) << "an edge ends at a corner";
        for (std::size_t i = 0; i < line.size(); ++i) {
            EXPECT_GE(coordinatesOnFaces(line[i]), 2) << "every point lies on an edge of the box";
            if (i > 0)
                length += (line[i] - line[i - 1]).norm();
        }
    }
    EXPECT_NEAR(length, 4 * (100 + 80 + 50), 1e-6);
    // Kept: the second call gives the same lines.
    EXPECT_EQ(&model->edgePolylines(), &edges);
}

TEST(PartEdges, CirclesAreFollowedWithinASmallDeflection)
{
    const auto model = PartModel::fromShape(roundBar()); // radius 20, Z 0..40
    int circles = 0;
    for (const PartModel::Polyline &line : model->edgePolylines()) {
        const bool flat = std::abs(line.front().z() - line.back().z()) < 1e-9 && line.size() > 2;
        if (!flat)
            continue;
        ++circles;
        double turned = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            EXPECT_NEAR(std::hypot(line[i].x(), line[i].y()), 20.0, 1e-6) << "points lie on the circle";
            if (i > 0) {
                const Vector3d mid = (line[i] + line[i - 1]) / 2;
                EXPECT_GT(std::hypot(mid.x(), mid.y()), 20.0 - 0.1) << "chords stay close to the circle";
                turned += std::atan2(line[i - 1].x() * line[i].y() - line[i - 1].y() * line[i].x(),
                                     line[i - 1].x() * line[i].x() + line[i - 1].y() * line[i].y());
            }
        }
        EXPECT_NEAR(std::abs(turned), 2 * M_PI, 1e-6) << "the whole circle is drawn";
    }
    EXPECT_EQ(circles, 2);
}
