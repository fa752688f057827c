#pragma once

#include "cmm/part/Sweep.h"

#include <Eigen/Geometry>

#include <vector>

namespace cmm::part {

// A bounding-box tree over the pieces of a part (faces, edges, vertices, triangles), so that a
// query looks only at the pieces near a probe's path or a point. Built once; pieces are numbered
// by the caller.
class BoxTree
{
public:
    void build(std::vector<Eigen::AlignedBox3d> boxes);
    bool isEmpty() const { return m_nodes.empty(); }

    // Visits every piece whose box, inflated by the sweep's radius, the path enters before `limit`;
    // visit(piece) may lower limit (the first contact found so far) to skip what lies beyond.
    template<class Visit>
    void alongSweep(const Sweep &sweep, double &limit, Visit &&visit) const
    {
        if (!m_nodes.empty())
            alongSweep(0, sweep, limit, visit);
    }

    // Visits every piece whose box lies within `limit` of p, nearer boxes first; visit may lower limit.
    template<class Visit>
    void near(const Eigen::Vector3d &p, double &limit, Visit &&visit) const
    {
        if (!m_nodes.empty())
            near(0, p, limit, visit);
    }

private:
    struct Node
    {
        Eigen::AlignedBox3d box;
        int first = 0; // a leaf's pieces: m_pieces[first .. first + count)
        int count = 0; // 0 for an inner node, which has children left and right
        int left = -1;
        int right = -1;
    };
    int buildNode(int first, int count);

    template<class Visit>
    void alongSweep(int index, const Sweep &sweep, double &limit, Visit &visit) const
    {
        const Node &node = m_nodes[index];
        const auto span = sweep::boxSpan(sweep, node.box.min(), node.box.max(), sweep.radius);
        if (!span || span->first > limit)
            return;
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; ++i)
                visit(m_pieces[i]);
            return;
        }
        alongSweep(node.left, sweep, limit, visit);
        alongSweep(node.right, sweep, limit, visit);
    }

    template<class Visit>
    void near(int index, const Eigen::Vector3d &p, double &limit, Visit &visit) const
    {
        const Node &node = m_nodes[index];
        if (node.box.exteriorDistance(p) > limit)
            return;
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; ++i)
                visit(m_pieces[i]);
            return;
        }
        const bool leftFirst =
            m_nodes[node.left].box.exteriorDistance(p) <= m_nodes[node.right].box.exteriorDistance(p);
        near(leftFirst ? node.left : node.right, p, limit, visit);
        near(leftFirst ? node.right : node.left, p, limit, visit);
    }

    std::vector<Eigen::AlignedBox3d> m_boxes;
    std::vector<int> m_pieces;
    std::vector<Node> m_nodes;
};

} // namespace cmm::part
