/*
 * Builds the test part once: a box cut by a bore and a cone, then fused with a boss cylinder and a
 * sphere, and turned into a PartModel. The function-local static runs the lambda on the first call
 * only, and every caller shares the same const model.
 */
#include "TestPart.h"

#include "cmm/part/PartModel.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>

namespace hosttest {

std::shared_ptr<const cmm::part::PartModel> testPart()
{
    static const std::shared_ptr<const cmm::part::PartModel> part = [] {
        TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -30), gp_Pnt(100, 60, 0)).Shape();
        const TopoDS_Shape bore =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 30, -31), gp::DZ()), 10, 32).Shape();
        const TopoDS_Shape boss =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(70, 30, -1), gp::DZ()), 8, 11).Shape();
        const TopoDS_Shape dome = BRepPrimAPI_MakeSphere(gp_Pnt(90, 50, -4), 12).Shape();
        // Radius 2 at Z -5 to 7 at Z 0: a 45 degree half-angle, the apex at Z -7.
        const TopoDS_Shape countersink =
            BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 52, -5), gp::DZ()), 2, 7, 5).Shape();
        block = BRepAlgoAPI_Cut(block, bore).Shape();
        block = BRepAlgoAPI_Cut(block, countersink).Shape();
        block = BRepAlgoAPI_Fuse(block, boss).Shape();
        block = BRepAlgoAPI_Fuse(block, dome).Shape();
        return cmm::part::PartModel::fromShape(block);
    }();
    return part;
}

} // namespace hosttest
