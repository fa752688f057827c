#pragma once

#include "host/results/fits/FeatureFit.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace cmm {
struct ScanPoint;
}

namespace host {

using cmm::ScanPoint;

// The fit behind the host's result array and the feature type it was made for (the type the
// array's S4 names); fit is null when there is none.
struct FittedFeature
{
    int type = 0;
    const fits::FitResult *fit = nullptr;
};
using FitSource = std::function<FittedFeature()>;

// Draws the form plot of a fitted feature as an SVG picture: the nominal form as a reference
// and each point's deviation from it, magnified along the form's normal and joined in scan
// order, with the zone of the form error and a caption.
//
// Circles and ellipses are drawn in their plane as the part shows them; a line along its length
// with its deviations across; a plane in a side view along its longest extent in the plane, the
// deviations above and below it. A sphere shows its great circle in the working plane, a
// cylinder and a cone their section seen along the axis (the cone's at the axis point of the
// fit), each point at its angle with its deviation from the surface. Model and deviation lengths share one
// picture scale, so a deviation d shows as magnification x d at the scale of the reference.
//
// Each point is marked by a dot where it is drawn, the largest and the smallest deviation are
// labelled with their value and unit beside their points, and a scale bar of a round length of
// deviation (1, 2 or 5 times a power of ten, in micrometres, millimetres or inches) shows what a
// distance on the picture amounts to at the magnification.
//
// The picture's elements that matter to a reader carry ids: "reference" (the nominal form),
// "deviations" (the polyline of the magnified points), "points" (the group of their dots, one
// per point in scan order), "largest-deviation" and "smallest-deviation" (the two labels), "zone"
// (the form error's bounds), "scale-bar" with "scale-bar-line" and "scale-bar-label", and
// "caption"; the reference outline's scale is written as data-scale (pixels per millimetre).
class FormPlot
{
public:
    // Plane, line, circle, sphere, cylinder, cone and ellipse: the types with a fit to draw.
    static bool hasForm(int type);
    // Circle, sphere, cylinder and cone: drawn against a nominal circle.
    static bool isRound(int type);
    // "Plane", "Line", ... for the caption.
    static QString typeName(int type);

    // The picture of fit (in millimetres) for points, the points the fit was made from in the
    // same order (millimetres); shown in inches when inches is true. magnification 0 chooses one
    // so that the largest deviation spans about a tenth of the picture, and hands it back;
    // anything else positive is used as given. Returns false and says why when the type has no
    // form plot, the fit failed, the points are not those of the fit or the magnification is
    // negative or not a number. plane ("XY", "ZX", "YZ") is the feature's plane, in which a
    // sphere's great circle is drawn; any other text leaves it in the plane of the fit.
    static bool svg(int type, const fits::FitResult &fit, const QList<ScanPoint> &points, bool inches,
                    QSize pixels, double &magnification, QByteArray &picture, QString *error = nullptr,
                    const QString &plane = QString());
};

} // namespace host
