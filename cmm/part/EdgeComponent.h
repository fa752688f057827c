#pragma once

#include "cmm/part/Sweep.h"

#include <BRepAdaptor_Curve.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Circ.hxx>

#include <Eigen/Geometry>

#include <memory>
#include <optional>

class Extrema_ExtPC;

namespace cmm::part {

// One edge of a B-rep part, prepared for probe contacts: the sphere meeting it sweeps a pipe of the
// probe radius around it. Straight edges are solved in closed form; circles and other curves by
// sphere tracing on the exact distance to the edge (its ends included).
class EdgeComponent
{
public:
    explicit EdgeComponent(const TopoDS_Edge &edge);
    ~EdgeComponent();
    EdgeComponent(EdgeComponent &&) noexcept;
    EdgeComponent &operator=(EdgeComponent &&) = delete;

    const Eigen::AlignedBox3d &box() const { return m_box; }
    std::optional<Touch> touch(const Sweep &sweep) const;
    // The closest point of the edge (its ends included) to p; the normal points from it to p.
    Foot foot(const Eigen::Vector3d &p) const;

private:
    enum class Shape { Line, Circle, Curve };
    Foot circleFoot(const Eigen::Vector3d &p) const;
    Foot curveFoot(const Eigen::Vector3d &p) const;
    Foot nearerEnd(const Eigen::Vector3d &p) const;

    Shape m_shape = Shape::Curve;
    // Held by pointer: the projection keeps the address of the adaptor it was set up with.
    std::unique_ptr<BRepAdaptor_Curve> m_curve;
    double m_first = 0.0;
    double m_last = 0.0;
    Eigen::Vector3d m_start;
    Eigen::Vector3d m_end;
    gp_Circ m_circle;
    std::unique_ptr<Extrema_ExtPC> m_extrema; // reused by every projection (hence the one-thread rule)
    Eigen::AlignedBox3d m_box;
};

} // namespace cmm::part
