#pragma once

#include "host/results/ScanDataFile.h"
#include "host/results/fits/FeatureFit.h"

#include <QList>

#include <optional>

namespace cmm::part {
class PartModel;
}

namespace host {

// The nominal the host offers for a feature fitted to points scanned on the machine's CAD part:
// the feature of the part's face the points lie on, so that a first report compares the scan
// with the drawing rather than with nothing (the actuals) or with a nominal nobody set.
//
// The points are probe centres with the surface normals of their touches; the surface point of
// each lies the probe's radius back along its normal (without a normal, the part's nearest point).
// When all of them lie on one face (within OnFaceTolerance) whose kind makes the fitted type, the
// nominal is that face's feature, placed where the actual lies: a cylinder face gives a circle or
// a cylinder (its axis, its diameter; the position the axis point nearest the actual's), a cone
// face a cone or a circle (apex, axis, angle; the diameter where the actual lies along the axis),
// a sphere face a sphere, a plane face a plane. Anything else (points across several faces, a
// free-form face, a line, an ellipse) has no CAD nominal.
//
// The nominal comes in the fit's own terms (a FitResult), so the result array fills its nominal
// column the way it fills the actuals.
class CadNominal
{
public:
    // How far a touched surface point may lie from the face: well above the probing noise, well
    // below any feature's size.
    static constexpr double OnFaceTolerance = 0.02;

    static std::optional<fits::FitResult> of(const cmm::part::PartModel &part, int type,
                                             const fits::FitResult &actual, const QList<ScanPoint> &points,
                                             double probeRadius);
};

} // namespace host
