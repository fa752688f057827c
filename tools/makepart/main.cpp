// Writes the demo part of the simulated machine as a STEP file (millimetres): a block with a boss,
// a through bore, a dome, a slot, a countersunk hole and a wavy free-form front side, one of each
// feature an operator measures. The host's scenarios rely on these numbers.
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <cstdio>

namespace {

// The block: X 0..160, Y 0..100, Z -30..0, its front side (Y = 0) a wave Y = 4 sin(2 pi X / 80)
// through a B-spline: two whole waves, so it meets the corners at Y = 0 and the solid stays valid.
TopoDS_Shape block()
{
    const int samples = 33;
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, samples);
    for (int i = 0; i < samples; ++i) {
        const double x = 160.0 * i / (samples - 1);
        points->SetValue(i + 1, gp_Pnt(x, 4.0 * std::sin(2.0 * M_PI * x / 80.0), -30.0));
    }
    GeomAPI_Interpolate wave(points, false, 1e-9);
    wave.Perform();
    BRepBuilderAPI_MakeWire outline;
    outline.Add(BRepBuilderAPI_MakeEdge(wave.Curve()).Edge());
    outline.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(160, 0, -30), gp_Pnt(160, 100, -30)).Edge());
    outline.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(160, 100, -30), gp_Pnt(0, 100, -30)).Edge());
    outline.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 100, -30), gp_Pnt(0, 0, -30)).Edge());
    const TopoDS_Face floor = BRepBuilderAPI_MakeFace(outline.Wire(), true).Face();
    return BRepPrimAPI_MakePrism(floor, gp_Vec(0, 0, 30)).Shape();
}

TopoDS_Shape cylinder(double x, double y, double zFrom, double zTo, double radius)
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, zFrom), gp::DZ()), radius, zTo - zFrom).Shape();
}

TopoDS_Shape unified(const TopoDS_Shape &shape)
{
    ShapeUpgrade_UnifySameDomain unify(shape, true, true, true);
    unify.Build();
    return unify.Shape();
}

TopoDS_Shape demoPart()
{
    TopoDS_Shape part = block();
    // Boss: diameter 30 at X 35, Y 65, from the top face up to Z 15.
    part = BRepAlgoAPI_Fuse(part, cylinder(35, 65, 0, 15, 15)).Shape();
    // Bore: diameter 20 through at X 85, Y 65.
    part = BRepAlgoAPI_Cut(part, cylinder(85, 65, -31, 1, 10)).Shape();
    // Dome: the cap above the top face of a sphere of radius 25 centred at X 130, Y 65, Z -10.
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(130, 65, -10), 25).Shape();
    const TopoDS_Shape above = BRepPrimAPI_MakeBox(gp_Pnt(100, 35, 0), gp_Pnt(160, 95, 20)).Shape();
    part = BRepAlgoAPI_Fuse(part, BRepAlgoAPI_Common(sphere, above).Shape()).Shape();
    // Slot: width 12, floor at Z -8, on the line Y 22 with the centres of its round ends at X 20 and 70.
    TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(20, 16, -8), gp_Pnt(70, 28, 1)).Shape();
    slot = BRepAlgoAPI_Fuse(slot, cylinder(20, 22, -8, 1, 6)).Shape();
    slot = BRepAlgoAPI_Fuse(slot, cylinder(70, 22, -8, 1, 6)).Shape();
    part = BRepAlgoAPI_Cut(part, unified(slot)).Shape();
    // Countersunk hole at X 115, Y 22: diameter 10 through, a 90 degree cone reaching diameter 20 at
    // the top face (so its apex is at Z -10); the cone runs on above the face for a clean cut.
    TopoDS_Shape countersink = cylinder(115, 22, -31, 1, 5);
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(115, 22, -5), gp::DZ()), 5, 11, 6).Shape();
    countersink = BRepAlgoAPI_Fuse(countersink, cone).Shape();
    part = BRepAlgoAPI_Cut(part, countersink).Shape();
    return unified(part);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.step\n", argv[0]);
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const TopoDS_Shape part = demoPart();
    if (part.IsNull() || !BRepCheck_Analyzer(part).IsValid()) {
        std::fprintf(stderr, "%s: the demo part is not a valid solid\n", argv[0]);
        return 1;
    }
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    if (writer.Transfer(part, STEPControl_AsIs) != IFSelect_RetDone ||
        writer.Write(argv[1]) != IFSelect_RetDone) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
