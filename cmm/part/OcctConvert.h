#pragma once

#include <Bnd_Box.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace cmm::part {

inline Eigen::Vector3d toEigen(const gp_Pnt &p)
{
    return {p.X(), p.Y(), p.Z()};
}

inline Eigen::Vector3d toEigen(const gp_Dir &d)
{
    return {d.X(), d.Y(), d.Z()};
}

inline Eigen::Vector3d toEigen(const gp_Vec &v)
{
    return {v.X(), v.Y(), v.Z()};
}

inline gp_Pnt toPoint(const Eigen::Vector3d &p)
{
    return gp_Pnt(p.x(), p.y(), p.z());
}

// An empty box stays empty (Eigen's empty box), so that it never matches a query.
inline Eigen::AlignedBox3d toEigen(const Bnd_Box &box)
{
    if (box.IsVoid())
        return Eigen::AlignedBox3d();
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    return Eigen::AlignedBox3d(Eigen::Vector3d(xmin, ymin, zmin), Eigen::Vector3d(xmax, ymax, zmax));
}

} // namespace cmm::part
