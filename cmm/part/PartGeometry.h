#pragma once

#include "cmm/part/BoxTree.h"
#include "cmm/part/EdgeComponent.h"
#include "cmm/part/FaceComponent.h"
#include "cmm/part/PartModel.h"
#include "cmm/part/TriangleMesh.h"

#include <TopoDS_Shape.hxx>

#include <memory>
#include <optional>
#include <vector>

class BRepClass3d_SolidClassifier;
class Poly_Triangulation;

namespace cmm::part {

// The pieces of a part (a B-rep's faces, edges and vertices, or a mesh's triangles, edges and
// corners) in one box tree, and the queries over them that PartModel offers.
class PartGeometry
{
public:
    static std::unique_ptr<PartGeometry> fromShape(const TopoDS_Shape &shape);
    static std::unique_ptr<PartGeometry> fromMesh(const Poly_Triangulation &triangulation);
    ~PartGeometry();
    PartGeometry(const PartGeometry &) = delete;
    PartGeometry &operator=(const PartGeometry &) = delete;

    // Whether there is anything to touch (a shape without faces, a mesh without triangles).
    bool isEmpty() const;
    const Eigen::AlignedBox3d &bounds() const { return m_bounds; }
    int faceCount() const { return int(m_faces.size()); }
    const PartModel::FaceFeature &faceFeature(int face) const;

    PartModel::Contact firstContact(const Eigen::Vector3d &start, const Eigen::Vector3d &direction,
                                    double distance, double probeRadius) const;
    PartModel::Nearest nearest(const Eigen::Vector3d &point) const;
    int faceAt(const Eigen::Vector3d &point, double tolerance) const;

    // What the part was made from, for drawing it: the B-rep (null for a mesh) or the mesh.
    const TopoDS_Shape &shape() const { return m_shape; }
    const TriangleMesh *mesh() const { return m_mesh.get(); }

private:
    PartGeometry();
    enum class PieceKind { Face, Edge, Vertex, Triangle, MeshEdge, MeshNode };
    struct Piece
    {
        PieceKind kind;
        int index;
    };
    void buildTree();
    std::optional<Touch> touch(const Piece &piece, const Sweep &sweep) const;
    std::optional<Foot> foot(const Piece &piece, const Eigen::Vector3d &p) const;
    std::optional<Foot> nearestFoot(const Eigen::Vector3d &p, double limit) const;
    bool insideMaterial(const Eigen::Vector3d &p, const Foot &surface) const;
    std::optional<bool> insideBesideEdge(const Eigen::Vector3d &p, const Foot &onEdge) const;

    std::vector<FaceComponent> m_faces;
    std::vector<EdgeComponent> m_edges;
    std::vector<std::vector<int>> m_edgeFaces; // the faces beside each edge
    std::vector<Eigen::Vector3d> m_vertices;
    std::unique_ptr<TriangleMesh> m_mesh;
    TopoDS_Shape m_shape;
    std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> m_solids; // reused (hence the one-thread rule)
    std::vector<Piece> m_pieces;
    BoxTree m_tree;
    Eigen::AlignedBox3d m_bounds;
};

} // namespace cmm::part
