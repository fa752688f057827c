#pragma once

#include "cmm/part/Sweep.h"

#include <Eigen/Geometry>

#include <optional>
#include <utility>
#include <vector>

class Poly_Triangulation;

namespace cmm::part {

// A part given as a mesh (STL): its triangles, their edges and their corners, each a piece the
// probe can meet. Triangles are met on either side (an STL file's winding is not always right).
class TriangleMesh
{
public:
    explicit TriangleMesh(const Poly_Triangulation &triangulation);

    int triangleCount() const { return int(m_triangles.size()); }
    int edgeCount() const { return int(m_edges.size()); }
    int nodeCount() const { return int(m_nodes.size()); }
    const Eigen::Vector3d &node(int index) const { return m_nodes[index]; }
    // The nodes at the ends of the edge.
    std::pair<int, int> edge(int index) const { return m_edges[index]; }

    Eigen::AlignedBox3d triangleBox(int index) const;
    Eigen::AlignedBox3d edgeBox(int index) const;

    std::optional<Touch> touchTriangle(int index, const Sweep &sweep) const;
    std::optional<Touch> touchEdge(int index, const Sweep &sweep) const;
    // The closest point of the triangle to p when it is the foot of the perpendicular inside it.
    std::optional<Foot> triangleFoot(int index, const Eigen::Vector3d &p) const;
    Foot edgeFoot(int index, const Eigen::Vector3d &p) const;

private:
    struct Triangle
    {
        int a, b, c;
        Eigen::Vector3d normal; // unit, by the file's winding
    };
    bool contains(const Triangle &triangle, const Eigen::Vector3d &point) const;

    std::vector<Eigen::Vector3d> m_nodes;
    std::vector<Triangle> m_triangles;
    std::vector<std::pair<int, int>> m_edges;
};

} // namespace cmm::part
