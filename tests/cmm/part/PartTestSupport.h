#pragma once

#include "cmm/part/PartModel.h"

#include <TopoDS_Shape.hxx>

#include <QString>

#include <functional>
#include <memory>

namespace parttest {

using cmm::part::PartModel;
using Kind = PartModel::FaceFeature::Kind;

// The demo part the build writes beside the test programs.
QString demoPartPath();

// Shapes built in code, millimetres.
TopoDS_Shape box();              // X 0..100, Y 0..80, Z 0..50
TopoDS_Shape roundBar();         // cylinder radius 20 on the Z axis, Z 0..40
TopoDS_Shape boredBlock();       // X, Y -30..30, Z 0..40 with a bore of radius 15 on the Z axis
TopoDS_Shape ball();             // sphere radius 25 at the origin
TopoDS_Shape countersunkBlock(); // X, Y 0..60, Z -30..0 with a 90 degree cone pit, apex at 30, 30, -10
TopoDS_Shape splineHalfPipe(); // a face: half of a cylinder of radius 20 on the Z axis (Y >= 0, Z 0..40) as a
                               // rational B-spline surface

// The index of the first face whose feature satisfies the test, -1 for none.
int findFace(const PartModel &model, const std::function<bool(const PartModel::FaceFeature &)> &test);

} // namespace parttest
