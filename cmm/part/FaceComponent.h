#pragma once

#include "cmm/part/PartModel.h"
#include "cmm/part/Sweep.h"

#include <BRepAdaptor_Surface.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopoDS_Face.hxx>

#include <memory>
#include <optional>
#include <vector>

class BRepTopAdaptor_FClass2d;
class Extrema_GenExtPS;

namespace cmm::part {

class EdgeComponent;

// One face of a B-rep part, prepared for probe contacts: its surface type and parameters, its
// outward side, a classifier of parameter points against its boundary, and for surfaces without a
// closed form (B-splines, tori, ...) a point projection set up once.
class FaceComponent
{
public:
    FaceComponent(const TopoDS_Face &face, int index);
    ~FaceComponent();
    FaceComponent(FaceComponent &&) noexcept;
    FaceComponent &operator=(FaceComponent &&) = delete;

    int index() const { return m_index; }
    const PartModel::FaceFeature &feature() const { return m_feature; }
    const Eigen::AlignedBox3d &box() const { return m_box; }
    // The edges bounding the face (for the numeric search, which needs the face's true distance).
    void setBoundary(std::vector<const EdgeComponent *> edges) { m_boundary = std::move(edges); }

    // The first travel at which the sphere touches the face at a point inside its boundary, coming
    // from the face's outer side.
    std::optional<Touch> touch(const Sweep &sweep) const;
    // The closest point of the face to p when it is a foot of the perpendicular inside the face's
    // boundary (points on the boundary are the edges' to find).
    std::optional<Foot> interiorFoot(const Eigen::Vector3d &p) const;

private:
    bool insideUV(double u, double v) const;
    bool insideAt(const Eigen::Vector3d &foot) const;
    Eigen::Vector3d outwardNormalAt(double u, double v) const;
    std::optional<Touch> touchPlane(const Sweep &sweep) const;
    std::optional<Touch> touchRevolved(const Sweep &sweep) const;
    std::optional<Touch> touchCone(const Sweep &sweep) const;
    std::optional<Touch> touchNumeric(const Sweep &sweep) const;
    std::optional<Touch> acceptFoot(const Sweep &sweep, double travel, const Eigen::Vector3d &normal) const;
    std::optional<Foot> numericFoot(const Eigen::Vector3d &p) const;

    int m_index;
    TopoDS_Face m_face;
    // Held by pointer: the projection keeps the address of the adaptor it was set up with.
    std::unique_ptr<BRepAdaptor_Surface> m_surface;
    GeomAbs_SurfaceType m_type;
    std::unique_ptr<BRepTopAdaptor_FClass2d> m_classifier;
    std::unique_ptr<Extrema_GenExtPS> m_extrema; // reused by every projection (hence the one-thread rule)
    bool m_reversed = false;
    double m_sense = 1.0; // +1 when the outward normal points away from the axis or centre
    Eigen::Vector3d m_origin;
    Eigen::Vector3d m_axis;
    double m_radius = 0.0;
    double m_halfAngle = 0.0;
    PartModel::FaceFeature m_feature;
    Eigen::AlignedBox3d m_box;
    std::vector<const EdgeComponent *> m_boundary;
};

} // namespace cmm::part
