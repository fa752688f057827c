#include "cmm/part/BoxTree.h"

#include <algorithm>
#include <numeric>

namespace cmm::part {

namespace {
constexpr int leafSize = 4;
}

void BoxTree::build(std::vector<Eigen::AlignedBox3d> boxes)
{
    m_boxes = std::move(boxes);
    m_pieces.clear();
    m_nodes.clear();
    // Pieces without a box (an empty edge) can never be met and stay out of the tree.
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        if (!m_boxes[i].isEmpty())
            m_pieces.push_back(i);
    }
    if (m_pieces.empty())
        return;
    m_nodes.reserve(2 * m_pieces.size() / leafSize + 2);
    buildNode(0, int(m_pieces.size()));
}

int BoxTree::buildNode(int first, int count)
{
    const int index = int(m_nodes.size());
    m_nodes.emplace_back();
    Eigen::AlignedBox3d box;
    Eigen::AlignedBox3d centres;
    for (int i = first; i < first + count; ++i) {
        box.extend(m_boxes[m_pieces[i]]);
        centres.extend(m_boxes[m_pieces[i]].center());
    }
    m_nodes[index].box = box;
    if (count <= leafSize) {
        m_nodes[index].first = first;
        m_nodes[index].count = count;
        return index;
    }
    // Split at the median of the box centres along the longest side of their spread.
    int axis = 0;
    centres.sizes().maxCoeff(&axis);
    const int half = count / 2;
    std::nth_element(m_pieces.begin() + first, m_pieces.begin() + first + half,
                     m_pieces.begin() + first + count,
                     [&](int a, int b) { return m_boxes[a].center()[axis] < m_boxes[b].center()[axis]; });
    const int left = buildNode(first, half);
    const int right = buildNode(first + half, count - half);
    m_nodes[index].left = left;
    m_nodes[index].right = right;
    return index;
}

} // namespace cmm::part
