#include "cmm/part/PartGeometry.h"

#include "cmm/part/OcctConvert.h"

#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cmm::part {

namespace {
// A start closer to the part than the probe radius by more than this overlaps it; a start at the
// contact itself (where the machine left the probe) does not.
constexpr double overlapTolerance = 1e-9;
// Candidates this close in travel are the same contact; a face's is kept, for its index.
constexpr double sameTravel = 1e-12;
// The solid classifier's tolerance for a point on the surface.
constexpr double classifierTolerance = 1e-7;

bool isSeam(const TopoDS_Edge &edge, const TopTools_ListOfShape &faces)
{
    for (const TopoDS_Shape &face : faces) {
        if (!BRep_Tool::IsClosed(edge, TopoDS::Face(face)))
            return false;
    }
    return !faces.IsEmpty();
}
} // namespace

PartGeometry::PartGeometry() = default;
PartGeometry::~PartGeometry() = default;

std::unique_ptr<PartGeometry> PartGeometry::fromShape(const TopoDS_Shape &shape)
{
    std::unique_ptr<PartGeometry> geometry(new PartGeometry);
    geometry->m_shape = shape;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    geometry->m_faces.reserve(faces.Extent());
    for (int i = 1; i <= faces.Extent(); ++i)
        geometry->m_faces.emplace_back(TopoDS::Face(faces(i)), i - 1);

    // Seam edges (where a closed surface meets itself) and degenerate edges (a cone's apex, a
    // sphere's pole) are no rims; the faces and vertices cover them.
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    std::vector<int> componentOfEdge(edgeFaces.Extent() + 1, -1);
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
        const TopoDS_Edge &edge = TopoDS::Edge(edgeFaces.FindKey(i));
        if (BRep_Tool::Degenerated(edge) || isSeam(edge, edgeFaces(i)))
            continue;
        componentOfEdge[i] = int(geometry->m_edges.size());
        geometry->m_edges.emplace_back(edge);
        std::vector<int> beside;
        for (const TopoDS_Shape &face : edgeFaces(i)) {
            const int index = faces.FindIndex(face) - 1;
            if (index >= 0 && std::find(beside.begin(), beside.end(), index) == beside.end())
                beside.push_back(index);
        }
        geometry->m_edgeFaces.push_back(std::move(beside));
    }
    for (FaceComponent &face : geometry->m_faces) {
        std::vector<const EdgeComponent *> boundary;
        for (TopExp_Explorer it(faces(face.index() + 1), TopAbs_EDGE); it.More(); it.Next()) {
            const int component = componentOfEdge[edgeFaces.FindIndex(it.Current())];
            if (component >= 0 &&
                std::find(boundary.begin(), boundary.end(), &geometry->m_edges[component]) == boundary.end())
                boundary.push_back(&geometry->m_edges[component]);
        }
        face.setBoundary(std::move(boundary));
    }

    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i)
        geometry->m_vertices.push_back(toEigen(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)))));

    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        geometry->m_solids.push_back(std::make_unique<BRepClass3d_SolidClassifier>(it.Current()));

    Bnd_Box bounds;
    if (!faces.IsEmpty())
        BRepBndLib::AddOptimal(shape, bounds, false, false);
    geometry->m_bounds = toEigen(bounds);
    geometry->buildTree();
    return geometry;
}

std::unique_ptr<PartGeometry> PartGeometry::fromMesh(const Poly_Triangulation &triangulation)
{
    std::unique_ptr<PartGeometry> geometry(new PartGeometry);
    geometry->m_mesh = std::make_unique<TriangleMesh>(triangulation);
    for (int i = 0; i < geometry->m_mesh->nodeCount(); ++i)
        geometry->m_bounds.extend(geometry->m_mesh->node(i));
    geometry->buildTree();
    return geometry;
}

void PartGeometry::buildTree()
{
    std::vector<Eigen::AlignedBox3d> boxes;
    auto add = [&](PieceKind kind, int index, const Eigen::AlignedBox3d &box) {
        m_pieces.push_back({kind, index});
        boxes.push_back(box);
    };
    for (int i = 0; i < int(m_faces.size()); ++i)
        add(PieceKind::Face, i, m_faces[i].box());
    for (int i = 0; i < int(m_edges.size()); ++i)
        add(PieceKind::Edge, i, m_edges[i].box());
    for (int i = 0; i < int(m_vertices.size()); ++i)
        add(PieceKind::Vertex, i, Eigen::AlignedBox3d(m_vertices[i], m_vertices[i]));
    if (m_mesh) {
        for (int i = 0; i < m_mesh->triangleCount(); ++i)
            add(PieceKind::Triangle, i, m_mesh->triangleBox(i));
        for (int i = 0; i < m_mesh->edgeCount(); ++i)
            add(PieceKind::MeshEdge, i, m_mesh->edgeBox(i));
        for (int i = 0; i < m_mesh->nodeCount(); ++i)
            add(PieceKind::MeshNode, i, Eigen::AlignedBox3d(m_mesh->node(i), m_mesh->node(i)));
    }
    m_tree.build(std::move(boxes));
}

bool PartGeometry::isEmpty() const
{
    return m_mesh ? m_mesh->triangleCount() == 0 : m_faces.empty();
}

const PartModel::FaceFeature &PartGeometry::faceFeature(int face) const
{
    static const PartModel::FaceFeature none;
    if (face < 0 || face >= int(m_faces.size()))
        return none;
    return m_faces[face].feature();
}

std::optional<Touch> PartGeometry::touch(const Piece &piece, const Sweep &sweep) const
{
    switch (piece.kind) {
    case PieceKind::Face:
        return m_faces[piece.index].touch(sweep);
    case PieceKind::Edge:
        return m_edges[piece.index].touch(sweep);
    case PieceKind::Vertex:
        return sweep::touchPoint(sweep, m_vertices[piece.index]);
    case PieceKind::Triangle:
        return m_mesh->touchTriangle(piece.index, sweep);
    case PieceKind::MeshEdge:
        return m_mesh->touchEdge(piece.index, sweep);
    case PieceKind::MeshNode:
        return sweep::touchPoint(sweep, m_mesh->node(piece.index));
    }
    return std::nullopt;
}

std::optional<Foot> PartGeometry::foot(const Piece &piece, const Eigen::Vector3d &p) const
{
    auto pointFoot = [&p](const Eigen::Vector3d &point) {
        Foot foot;
        foot.point = point;
        foot.distance = (p - point).norm();
        foot.normal =
            foot.distance > 0.0 ? Eigen::Vector3d((p - point) / foot.distance) : Eigen::Vector3d::Zero();
        return foot;
    };
    switch (piece.kind) {
    case PieceKind::Face:
        return m_faces[piece.index].interiorFoot(p);
    case PieceKind::Edge: {
        Foot foot = m_edges[piece.index].foot(p);
        foot.edge = piece.index;
        return foot;
    }
    case PieceKind::Vertex:
        return pointFoot(m_vertices[piece.index]);
    case PieceKind::Triangle:
        return m_mesh->triangleFoot(piece.index, p);
    case PieceKind::MeshEdge:
        return m_mesh->edgeFoot(piece.index, p);
    case PieceKind::MeshNode:
        return pointFoot(m_mesh->node(piece.index));
    }
    return std::nullopt;
}

// The part's surface is the union of its faces' insides, its edges and its vertices, so the set of
// centres at most r from it is the union of each piece's own: offset patches over the faces (with
// their foot inside the face), pipes around the edges, balls around the vertices. The first contact
// is the path's first entry into that union, the smallest of the entries into its members. Each
// candidate below is an exact entry into one member (a travel where the centre is r from a point
// of the part), so none comes before the first contact; and the point touched first lies inside a
// face, on an edge or at a vertex, whose member yields exactly that travel. The smallest candidate
// is therefore the first contact. The box tree only leaves out members the path cannot reach before
// the best candidate so far.
PartModel::Contact PartGeometry::firstContact(const Eigen::Vector3d &start, const Eigen::Vector3d &direction,
                                              double distance, double probeRadius) const
{
    PartModel::Contact contact;
    const double length = direction.norm();
    if (isEmpty() || !(probeRadius >= 0.0) || !std::isfinite(probeRadius) || !start.allFinite() ||
        !direction.allFinite())
        return contact;

    std::optional<Touch> best;
    if (length > 0.0 && distance >= 0.0) {
        const Sweep sweep{start, direction / length, distance, probeRadius};
        double limit = sweep.length;
        m_tree.alongSweep(sweep, limit, [&](int piece) {
            const std::optional<Touch> candidate = touch(m_pieces[piece], sweep);
            if (!candidate)
                return;
            const bool earlier = !best || candidate->travel < best->travel - sameTravel;
            const bool sameButFace = best && std::abs(candidate->travel - best->travel) <= sameTravel &&
                                     candidate->face >= 0 && best->face < 0;
            if (earlier || sameButFace) {
                best = candidate;
                limit = candidate->travel;
            }
        });
    }

    // A start overlapping the part, or inside its material, is a contact where the probe stands.
    // Inside, the path meets the surface before any contact from outside, so the surface is nearer
    // to the start than the contact's travel: the search for the nearest point stops there.
    const double reach = std::max(best ? best->travel : std::numeric_limits<double>::infinity(), probeRadius);
    const std::optional<Foot> closest = nearestFoot(start, reach);
    if (closest && (closest->distance < probeRadius - overlapTolerance || insideMaterial(start, *closest))) {
        contact.hit = true;
        contact.centre = start;
        contact.travel = 0.0;
        contact.surfacePoint = closest->point;
        contact.normal = closest->normal;
        contact.face = closest->face;
        return contact;
    }
    if (!best)
        return contact;
    contact.hit = true;
    contact.centre = best->centre;
    contact.normal = best->normal;
    contact.surfacePoint = best->surfacePoint;
    contact.travel = best->travel;
    contact.face = best->face;
    return contact;
}

std::optional<Foot> PartGeometry::nearestFoot(const Eigen::Vector3d &p, double limit) const
{
    std::optional<Foot> best;
    m_tree.near(p, limit, [&](int piece) {
        const std::optional<Foot> candidate = foot(m_pieces[piece], p);
        if (!candidate || candidate->distance > limit)
            return;
        const bool nearer = !best || candidate->distance < best->distance - sameTravel;
        const bool sameButFace = best && std::abs(candidate->distance - best->distance) <= sameTravel &&
                                 candidate->face >= 0 && best->face < 0;
        if (nearer || sameButFace) {
            best = candidate;
            limit = candidate->distance;
        }
    });
    return best;
}

// The nearest point of the surface (given) decides in most cases: nothing of the surface lies between the
// point and it, so when it lies inside a face the point is on the side of the face it sees, and when
// it lies on an edge the point is in the wedge beside the edge, outside for a convex edge and
// inside for a concave one: on the side of the two faces' normals' sum. Only at a vertex or on the
// surface do we ask the kernel's solid classifier, which casts rays through the faces and costs a
// hundred times more.
bool PartGeometry::insideMaterial(const Eigen::Vector3d &p, const Foot &surface) const
{
    if (m_solids.empty() || !m_bounds.contains(p))
        return false;
    if (surface.distance > classifierTolerance) {
        if (surface.face >= 0)
            return (p - surface.point).dot(surface.normal) < 0.0;
        if (surface.edge >= 0) {
            if (const std::optional<bool> inside = insideBesideEdge(p, surface))
                return *inside;
        }
    }
    for (const auto &solid : m_solids) {
        solid->Perform(toPoint(p), classifierTolerance);
        if (solid->State() == TopAbs_IN)
            return true;
    }
    return false;
}

std::optional<bool> PartGeometry::insideBesideEdge(const Eigen::Vector3d &p, const Foot &onEdge) const
{
    const std::vector<int> &beside = m_edgeFaces[onEdge.edge];
    if (beside.size() != 2)
        return std::nullopt;
    Eigen::Vector3d normals = Eigen::Vector3d::Zero();
    for (const int face : beside) {
        const std::optional<Foot> foot = m_faces[face].interiorFoot(onEdge.point);
        if (!foot || foot->distance > classifierTolerance)
            return std::nullopt;
        normals += foot->normal;
    }
    const double side = (p - onEdge.point).dot(normals);
    if (std::abs(side) <= classifierTolerance * (p - onEdge.point).norm())
        return std::nullopt;
    return side < 0.0;
}

PartModel::Nearest PartGeometry::nearest(const Eigen::Vector3d &point) const
{
    PartModel::Nearest result;
    result.distance = std::numeric_limits<double>::infinity();
    if (const std::optional<Foot> foot = nearestFoot(point, std::numeric_limits<double>::infinity())) {
        result.distance = foot->distance;
        result.point = foot->point;
        result.normal = foot->normal;
        result.face = foot->face;
    }
    return result;
}

int PartGeometry::faceAt(const Eigen::Vector3d &point, double tolerance) const
{
    int face = -1;
    double limit = tolerance;
    m_tree.near(point, limit, [&](int piece) {
        if (m_pieces[piece].kind != PieceKind::Face)
            return;
        const std::optional<Foot> foot = m_faces[m_pieces[piece].index].interiorFoot(point);
        if (foot && foot->distance <= limit && (face < 0 || foot->distance < limit)) {
            face = m_pieces[piece].index;
            limit = foot->distance;
        }
    });
    return face;
}

} // namespace cmm::part
