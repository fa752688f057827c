/*
 * Builds the shapes the part tests use from Open CASCADE primitives and boolean cuts. It also
 * gives the demo part's path, beside the running test program, and finds a model's first face that
 * passes a test. Each shape function builds a new shape on every call. findFace reads only
 * faceCount and faceFeature, so it works for any PartModel.
 */
#include "PartTestSupport.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <QCoreApplication>

#include <cmath>

namespace parttest {

QString demoPartPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/parts/demo.step");
}

TopoDS_Shape box()
{
    return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(100, 80, 50)).Shape();
}

TopoDS_Shape roundBar()
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 20, 40).Shape();
}

TopoDS_Shape boredBlock()
{
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-30, -30, 0), gp_Pnt(30, 30, 40)).Shape();
    // The bore starts at Z -1 and is 42 high, so it passes through the block's Z 0..40 with 1 to
    // spare at each end.
    const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), 15, 42).Shape();
    return BRepAlgoAPI_Cut(block, bore).Shape();
}

TopoDS_Shape ball()
{
    return BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 25).Shape();
}

TopoDS_Shape countersunkBlock()
{
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -30), gp_Pnt(60, 60, 0)).Shape();
    // The radius grows from 0 at Z -10 to 12 at Z 2, a slope of 1 and so a 90 degree pit. It is
    // still 10 wide at the block top, Z 0, so the pit opens through that face.
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 30, -10), gp::DZ()), 0, 12, 12).Shape();
    return BRepAlgoAPI_Cut(block, cone).Shape();
}

TopoDS_Shape splineHalfPipe()
{
    // The cylinder is trimmed to u 0..π and v 0..40 and converted to a B-spline surface, so the
    // face carries a spline rather than a cylindrical surface.
    const Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 20);
    const Handle(Geom_RectangularTrimmedSurface) half =
        new Geom_RectangularTrimmedSurface(cylinder, 0.0, M_PI, 0.0, 40.0);
    const Handle(Geom_BSplineSurface) spline = GeomConvert::SurfaceToBSplineSurface(half);
    return BRepBuilderAPI_MakeFace(spline, 1e-7).Shape();
}

int findFace(const PartModel &model, const std::function<bool(const PartModel::FaceFeature &)> &test)
{
    // Faces are tested in index order, so the lowest matching index is returned.
    for (int i = 0; i < model.faceCount(); ++i) {
        if (test(model.faceFeature(i)))
            return i;
    }
    return -1;
}

} // namespace parttest
