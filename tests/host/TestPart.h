#pragma once

#include <memory>

namespace cmm::part {
class PartModel;
}

namespace hosttest {

// A block X 0..100, Y 0..60, Z -30..0 with a bore of radius 10 round (30, 30), a boss of radius 8
// round (70, 30) standing 10 high, a dome (a sphere of radius 12 round (90, 50, -4)) on its top
// and a conical countersink round (30, 52) (radius 7 at the top, 45 degree half-angle, its apex at
// Z -7, cut to Z -5): the CAD part of the machine's and the results' tests, made once.
std::shared_ptr<const cmm::part::PartModel> testPart();

} // namespace hosttest
