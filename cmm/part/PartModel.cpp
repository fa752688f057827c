/*
 * Wraps a PartGeometry, made by PartReader from a file or directly from a shape, together with its
 * path; every query but edgePolylines forwards straight to that geometry. edgePolylines fills a
 * mutable member once under a std::call_once flag, so the const, shared model can build it on
 * first use and return the same vector afterwards. A mesh gives one two-point line per mesh edge;
 * a B-rep gives each non-degenerate edge sampled to a deflection scaled by the part's size.
 */
#include "cmm/part/PartModel.h"

#include "cmm/part/PartGeometry.h"
#include "cmm/part/PartReader.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <algorithm>

namespace cmm::part {

PartModel::PartModel(std::unique_ptr<PartGeometry> geometry, const QString &path)
    : m_geometry(std::move(geometry))
    , m_path(path)
{}

PartModel::~PartModel() = default;

std::shared_ptr<const PartModel> PartModel::load(const QString &path, QString *error)
{
    std::unique_ptr<PartGeometry> geometry = PartReader::read(path, error);
    if (!geometry)
        return nullptr;
    // The constructor is private, so std::make_shared cannot reach it and the model is wrapped
    // with new.
    return std::shared_ptr<const PartModel>(new PartModel(std::move(geometry), path));
}

std::shared_ptr<const PartModel> PartModel::fromShape(const TopoDS_Shape &shape)
{
    // The path is left empty, which path() then returns.
    return std::shared_ptr<const PartModel>(new PartModel(PartGeometry::fromShape(shape), QString()));
}

QString PartModel::path() const
{
    return m_path;
}

Eigen::AlignedBox3d PartModel::bounds() const
{
    return m_geometry->bounds();
}

PartModel::Contact PartModel::firstContact(const Eigen::Vector3d &start, const Eigen::Vector3d &direction,
                                           double distance, double probeRadius) const
{
    return m_geometry->firstContact(start, direction, distance, probeRadius);
}

PartModel::Nearest PartModel::nearest(const Eigen::Vector3d &point) const
{
    return m_geometry->nearest(point);
}

int PartModel::faceCount() const
{
    return m_geometry->faceCount();
}

const PartModel::FaceFeature &PartModel::faceFeature(int face) const
{
    return m_geometry->faceFeature(face);
}

int PartModel::faceAt(const Eigen::Vector3d &point, double tolerance) const
{
    return m_geometry->faceAt(point, tolerance);
}

const std::vector<PartModel::Polyline> &PartModel::edgePolylines() const
{
    // call_once runs the fill exactly once, even for callers arriving together; later calls just
    // return m_edges.
    std::call_once(m_edgesOnce, [this] {
        if (const TriangleMesh *mesh = m_geometry->mesh()) {
            m_edges.reserve(mesh->edgeCount());
            for (int i = 0; i < mesh->edgeCount(); ++i) {
                const auto [a, b] = mesh->edge(i);
                m_edges.push_back({mesh->node(a), mesh->node(b)});
            }
            // Leaves the lambda so a mesh never reaches the B-rep sampling below.
            return;
        }
        // A thousandth of the part's size keeps circles round on screen at any sensible zoom.
        const Eigen::AlignedBox3d box = m_geometry->bounds();
        const double size = box.isEmpty() ? 1.0 : box.diagonal().norm();
        // Example: a 200 mm diagonal gives a 0.2 mm deflection; a 0.05 mm part would give 5e-5 and
        // is floored to 1e-4; an empty box counts as size 1, giving 1e-3.
        const double deflection = std::max(size * 1e-3, 1e-4);
        TopTools_IndexedMapOfShape edges;
        // The indexed map holds each edge once even where two faces share it; its indices run from
        // 1.
        TopExp::MapShapes(m_geometry->shape(), TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge &edge = TopoDS::Edge(edges(i));
            // A degenerated edge collapses to a point in space, so there is nothing to draw.
            if (BRep_Tool::Degenerated(edge))
                continue;
            const BRepAdaptor_Curve curve(edge);
            GCPnts_QuasiUniformDeflection points(curve, deflection);
            // A polyline needs two points; an edge that fails to sample is left out instead of
            // failing the call.
            if (!points.IsDone() || points.NbPoints() < 2)
                continue;
            Polyline line;
            line.reserve(points.NbPoints());
            for (int k = 1; k <= points.NbPoints(); ++k) {
                const gp_Pnt p = points.Value(k);
                line.emplace_back(p.X(), p.Y(), p.Z());
            }
            m_edges.push_back(std::move(line));
        }
    });
    return m_edges;
}

} // namespace cmm::part
