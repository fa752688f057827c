#include "TestPart.h"

#include "host/part/PartModel.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>

namespace hosttest {

std::shared_ptr<const host::part::PartModel> testPart()
{
    static const std::shared_ptr<const host::part::PartModel> part = [] {
        TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, -30), gp_Pnt(100, 60, 0)).Shape();
        const TopoDS_Shape bore =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 30, -31), gp::DZ()), 10, 32).Shape();
        const TopoDS_Shape boss =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(70, 30, -1), gp::DZ()), 8, 11).Shape();
        const TopoDS_Shape dome = BRepPrimAPI_MakeSphere(gp_Pnt(90, 50, -4), 12).Shape();
        block = BRepAlgoAPI_Cut(block, bore).Shape();
        block = BRepAlgoAPI_Fuse(block, boss).Shape();
        block = BRepAlgoAPI_Fuse(block, dome).Shape();
        return host::part::PartModel::fromShape(block);
    }();
    return part;
}

} // namespace hosttest
