#include "cmm/part/TriangleMesh.h"

#include "cmm/part/OcctConvert.h"

#include <Poly_Triangulation.hxx>

#include <algorithm>
#include <set>

namespace cmm::part {

TriangleMesh::TriangleMesh(const Poly_Triangulation &triangulation)
{
    m_nodes.reserve(triangulation.NbNodes());
    for (int i = 1; i <= triangulation.NbNodes(); ++i)
        m_nodes.push_back(toEigen(triangulation.Node(i)));
    std::set<std::pair<int, int>> edges;
    for (int i = 1; i <= triangulation.NbTriangles(); ++i) {
        int a, b, c;
        triangulation.Triangle(i).Get(a, b, c);
        Triangle triangle{a - 1, b - 1, c - 1, Eigen::Vector3d::Zero()};
        const Eigen::Vector3d n =
            (m_nodes[triangle.b] - m_nodes[triangle.a]).cross(m_nodes[triangle.c] - m_nodes[triangle.a]);
        if (n.norm() <= 0.0) // a sliver without area: its edges still count
            continue;
        triangle.normal = n.normalized();
        m_triangles.push_back(triangle);
        for (const auto &[p, q] : {std::pair(triangle.a, triangle.b), std::pair(triangle.b, triangle.c),
                                   std::pair(triangle.c, triangle.a)})
            edges.insert(std::minmax(p, q));
    }
    m_edges.assign(edges.begin(), edges.end());
}

Eigen::AlignedBox3d TriangleMesh::triangleBox(int index) const
{
    const Triangle &t = m_triangles[index];
    Eigen::AlignedBox3d box(m_nodes[t.a]);
    box.extend(m_nodes[t.b]);
    box.extend(m_nodes[t.c]);
    return box;
}

Eigen::AlignedBox3d TriangleMesh::edgeBox(int index) const
{
    Eigen::AlignedBox3d box(m_nodes[m_edges[index].first]);
    box.extend(m_nodes[m_edges[index].second]);
    return box;
}

bool TriangleMesh::contains(const Triangle &triangle, const Eigen::Vector3d &point) const
{
    // The point lies in the triangle's plane; it is inside when it is on the inner side of all three
    // edges (on an edge counts: the edge's own piece agrees there).
    const Eigen::Vector3d *corners[3] = {&m_nodes[triangle.a], &m_nodes[triangle.b], &m_nodes[triangle.c]};
    for (int i = 0; i < 3; ++i) {
        const Eigen::Vector3d &from = *corners[i];
        const Eigen::Vector3d &to = *corners[(i + 1) % 3];
        if ((to - from).cross(point - from).dot(triangle.normal) < 0.0)
            return false;
    }
    return true;
}

std::optional<Touch> TriangleMesh::touchTriangle(int index, const Sweep &sweep) const
{
    const Triangle &triangle = m_triangles[index];
    const double height = (sweep.start - m_nodes[triangle.a]).dot(triangle.normal);
    // The side the centre comes from is the triangle's outer side for this path.
    const Eigen::Vector3d normal = height >= 0.0 ? triangle.normal : Eigen::Vector3d(-triangle.normal);
    const double approach = sweep.direction.dot(normal);
    if (approach >= 0.0)
        return std::nullopt;
    const double travel = (sweep.radius - std::abs(height)) / approach;
    if (travel < 0.0 || travel > sweep.length)
        return std::nullopt;
    Touch touch;
    touch.travel = travel;
    touch.centre = sweep.at(travel);
    touch.normal = normal;
    touch.surfacePoint = touch.centre - sweep.radius * normal;
    if (!contains(triangle, touch.surfacePoint))
        return std::nullopt;
    return touch;
}

std::optional<Touch> TriangleMesh::touchEdge(int index, const Sweep &sweep) const
{
    return sweep::touchSegment(sweep, m_nodes[m_edges[index].first], m_nodes[m_edges[index].second]);
}

std::optional<Foot> TriangleMesh::triangleFoot(int index, const Eigen::Vector3d &p) const
{
    const Triangle &triangle = m_triangles[index];
    const double height = (p - m_nodes[triangle.a]).dot(triangle.normal);
    Foot foot;
    foot.point = p - height * triangle.normal;
    foot.distance = std::abs(height);
    foot.normal = triangle.normal;
    if (!contains(triangle, foot.point))
        return std::nullopt;
    return foot;
}

Foot TriangleMesh::edgeFoot(int index, const Eigen::Vector3d &p) const
{
    return sweep::segmentFoot(p, m_nodes[m_edges[index].first], m_nodes[m_edges[index].second]);
}

} // namespace cmm::part
