#include "FormPlot.h"

#include "PlotPicture.h"
#include "ScanDataFile.h"
#include "SvgWriter.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace host {

namespace {

using PlotPicture::kMillimetresPerInch;

// Hundredths of a pixel: the magnified deviations are the picture's content, and a form plot has
// few enough points for the text to stay small.
constexpr int kCoordinateDecimals = 2;
// Graduations of a side view never need more.
constexpr int kMostLabelDecimals = 8;

// Room for the caption above, the graduations and the legend below, the zone labels beside.
constexpr double kLeftMargin = 16;
constexpr double kRightMargin = 64;
constexpr double kTopMargin = 30;
constexpr double kBottomMargin = 44;

// Deviations below this are the fit's rounding noise, not a form error (millimetres).
constexpr double kSmallestDeviationMm = 1e-9;
// A chosen magnification never goes beyond this: a larger one would only magnify noise.
constexpr double kLargestChosenMagnification = 1e6;

// The largest deviation spans this part of the plot area's smaller side when the magnification
// is chosen; the band kept free around the reference is a little wider, so that the chosen
// magnification always fits.
constexpr double kDeviationShare = 0.1;
constexpr double kBandShare = 0.12;
// Samples of a closed outline: fine enough that no corner shows at any picture size.
constexpr int kOutlineSamples = 360;
constexpr double kGraduationSpacing = 60;
// A point's dot, and how far the labels of the largest and smallest deviation stand off their
// points (pixels).
constexpr double kMarkerRadius = 1.5;
constexpr double kLabelOffset = 6;
// A generous width of one character of a label at its font size, to keep the label in the picture.
constexpr double kLabelCharWidth = 6;
// The scale bar is as long as a round length allows within this room, and never longer than this
// share of the plot area's width, so that it keeps clear of the legend on the left.
constexpr double kScaleBarRoom = 100;
constexpr double kScaleBarShare = 0.3;

// A place on the nominal form in the picture's model plane (millimetres, x right, y up) and the
// form's outward unit normal there.
struct Foot
{
    Eigen::Vector2d at;
    Eigen::Vector2d normal;
};

// What a form plot draws: the nominal outline and, for each point, its foot on the form.
struct Layout
{
    std::vector<Foot> outline;
    bool closed = true;
    std::vector<Foot> feet;
    QString detail; // the nominal size, for the legend
};

// raw cut down to two significant figures: a magnification an operator can read and type, and
// never more than raw, so the largest deviation stays within its share of the picture.
double twoFigures(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)) - 1.0);
    const double cut = std::floor(raw / power + 1e-9) * power;
    // Cut at the second figure, the text of the value is exact to that figure.
    return QString::number(cut, 'g', 2).toDouble();
}

Eigen::Vector2d inPlane(const Eigen::Vector3d &d, const fits::Frame &frame)
{
    return {d.dot(frame.u), d.dot(frame.v)};
}

Eigen::Vector3d asVector(const ScanPoint &p)
{
    return {p.x, p.y, p.z};
}

// The foot of a point on the axis-aligned ellipse with semi-axes a (x) and b (y), by Newton's
// method on the ellipse's parameter from the nearest of a ring of samples. The points of a form
// plot lie close to their ellipse, where this converges in a few steps.
Foot ellipseFoot(double a, double b, const Eigen::Vector2d &p)
{
    const auto place = [a, b](double t) { return Eigen::Vector2d(a * std::cos(t), b * std::sin(t)); };
    double t = 0.0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 72; ++k) {
        const double sample = 2.0 * std::numbers::pi * k / 72;
        const double distance = (place(sample) - p).squaredNorm();
        if (distance < nearest) {
            nearest = distance;
            t = sample;
        }
    }
    for (int step = 0; step < 30; ++step) {
        const double s = std::sin(t), c = std::cos(t);
        const double g = (b * b - a * a) * s * c + a * p.x() * s - b * p.y() * c;
        const double slope = (b * b - a * a) * (c * c - s * s) + a * p.x() * c + b * p.y() * s;
        if (slope == 0.0 || !std::isfinite(slope))
            break;
        const double change = std::clamp(g / slope, -0.2, 0.2);
        t -= change;
        if (std::abs(change) < 1e-14)
            break;
    }
    return {place(t), Eigen::Vector2d(b * std::cos(t), a * std::sin(t)).normalized()};
}

// Circles and the round surfaces seen in a section: the nominal circle of the fit's radius in
// the plane of frame, about the fit's position, and each point at its angle about the position.
Layout roundLayout(const fits::FitResult &fit, const fits::Frame &frame, const fits::Points &points)
{
    Layout layout;
    const double r = fit.radius;
    for (int k = 0; k < kOutlineSamples; ++k) {
        const double t = 2.0 * std::numbers::pi * k / kOutlineSamples;
        const Eigen::Vector2d normal(std::cos(t), std::sin(t));
        layout.outline.push_back({r * normal, normal});
    }
    for (const Eigen::Vector3d &p : points) {
        Eigen::Vector2d d = inPlane(p - fit.position, frame);
        // A point at the centre (or on the axis) has no direction; any will do for it.
        d = d.norm() > 0.0 ? d.normalized() : Eigen::Vector2d::UnitX();
        layout.feet.push_back({r * d, d});
    }
    return layout;
}

// The plane a sphere's great circle is drawn in: the feature's plane when it names one ("XY",
// "ZX", "YZ", with the screen axes of the scan display's views onto them), else the working plane
// the fit was made in.
fits::Frame sphereView(const fits::FitResult &fit, const QString &plane)
{
    fits::Frame frame = fit.frame;
    const QString p = plane.trimmed().toUpper();
    const int right = p == QLatin1String("YZ") ? 1 : 0;
    const int up = p == QLatin1String("XY") ? 1 : 2;
    if (p == QLatin1String("XY") || p == QLatin1String("ZX") || p == QLatin1String("YZ")) {
        frame.u = Eigen::Vector3d::Unit(right);
        frame.v = Eigen::Vector3d::Unit(up);
        frame.n = frame.u.cross(frame.v);
    }
    return frame;
}

Layout ellipseLayout(const fits::FitResult &fit, const fits::Points &points)
{
    Layout layout;
    const double a = fit.diameter / 2.0;
    const double b = fit.minorDiameter / 2.0;
    const Eigen::Rotation2Dd turn(fit.angle);
    for (int k = 0; k < kOutlineSamples; ++k) {
        const double t = 2.0 * std::numbers::pi * k / kOutlineSamples;
        const Eigen::Vector2d normal = Eigen::Vector2d(b * std::cos(t), a * std::sin(t)).normalized();
        layout.outline.push_back({turn * Eigen::Vector2d(a * std::cos(t), b * std::sin(t)), turn * normal});
    }
    for (const Eigen::Vector3d &p : points) {
        const Foot local = ellipseFoot(a, b, turn.inverse() * inPlane(p - fit.position, fit.frame));
        layout.feet.push_back({turn * local.at, turn * local.normal});
    }
    return layout;
}

// Lines and planes seen from the side: the reference runs along x, deviations go up.
Layout sideLayout(const std::vector<double> &along)
{
    Layout layout;
    layout.closed = false;
    const auto [low, high] = std::minmax_element(along.begin(), along.end());
    const Eigen::Vector2d up = Eigen::Vector2d::UnitY();
    layout.outline = {{Eigen::Vector2d(*low, 0.0), up}, {Eigen::Vector2d(*high, 0.0), up}};
    for (double x : along)
        layout.feet.push_back({Eigen::Vector2d(x, 0.0), up});
    return layout;
}

Layout lineLayout(const fits::FitResult &fit, const fits::Points &points)
{
    std::vector<double> along;
    for (const Eigen::Vector3d &p : points)
        along.push_back((p - fit.frame.origin).dot(fit.frame.u));
    return sideLayout(along);
}

// A plane is seen along its shorter extent, so that its points spread across the picture.
Layout planeLayout(const fits::FitResult &fit, const fits::Points &points)
{
    Eigen::Vector2d mean = Eigen::Vector2d::Zero();
    std::vector<Eigen::Vector2d> flat;
    for (const Eigen::Vector3d &p : points) {
        flat.push_back(inPlane(p - fit.frame.origin, fit.frame));
        mean += flat.back();
    }
    mean /= double(flat.size());
    Eigen::Matrix2d scatter = Eigen::Matrix2d::Zero();
    for (const Eigen::Vector2d &q : flat)
        scatter += (q - mean) * (q - mean).transpose();
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> solver(scatter);
    Eigen::Vector2d longest = solver.eigenvectors().col(1);
    // Keep the view's sense stable: the longest direction points along the plane's u side.
    if (longest.x() < 0.0 || (longest.x() == 0.0 && longest.y() < 0.0))
        longest = -longest;
    std::vector<double> along;
    for (const Eigen::Vector2d &q : flat)
        along.push_back((q - mean).dot(longest));
    return sideLayout(along);
}

// The plot area and the mapping from the model plane into it.
struct Mapping
{
    double left = 0, top = 0, width = 0, height = 0;
    double scale = 1;
    Eigen::Vector2d centre = Eigen::Vector2d::Zero();

    double x(const Eigen::Vector2d &p) const { return left + width / 2 + (p.x() - centre.x()) * scale; }
    double y(const Eigen::Vector2d &p) const { return top + height / 2 - (p.y() - centre.y()) * scale; }
    double side() const { return std::min(width, height); }
};

Mapping mapOutline(const std::vector<Foot> &outline, QSize pixels)
{
    Mapping m;
    m.left = kLeftMargin;
    m.top = kTopMargin;
    m.width = pixels.width() - kLeftMargin - kRightMargin;
    m.height = pixels.height() - kTopMargin - kBottomMargin;
    Eigen::Vector2d low = outline.front().at, high = low;
    for (const Foot &f : outline) {
        low = low.cwiseMin(f.at);
        high = high.cwiseMax(f.at);
    }
    m.centre = (low + high) / 2.0;
    const Eigen::Vector2d extent = high - low;
    const double band = 2.0 * kBandShare * m.side();
    const double byWidth = (m.width - band) / extent.x();
    const double byHeight = (m.height - band) / extent.y();
    m.scale = std::min(extent.x() > 0.0 ? byWidth : byHeight, extent.y() > 0.0 ? byHeight : byWidth);
    if (!(m.scale > 0.0) || !std::isfinite(m.scale))
        m.scale = 1.0;
    return m;
}

// Points beyond the plot area (a large magnification given by the caller) are held at its edge,
// where they show as off the scale: not every picture viewer honours the clipping.
void drawOutline(SvgWriter &svg, const Mapping &m, const std::vector<Eigen::Vector2d> &at, bool closed,
                 const QByteArray &attributes)
{
    svg.beginPoints(closed ? "polygon" : "polyline", attributes);
    for (const Eigen::Vector2d &p : at)
        svg.point(std::clamp(m.x(p), m.left, m.left + m.width), std::clamp(m.y(p), m.top, m.top + m.height));
    svg.endPoints();
}

std::vector<Eigen::Vector2d> offsetOutline(const std::vector<Foot> &outline, double distance)
{
    std::vector<Eigen::Vector2d> at;
    for (const Foot &f : outline)
        at.push_back(f.at + distance * f.normal);
    return at;
}

QString lengthText(double millimetres, bool inches)
{
    return inches ? QString::number(millimetres / kMillimetresPerInch, 'f', 5) + QStringLiteral(" in")
                  : QString::number(millimetres, 'f', 4) + QStringLiteral(" mm");
}

QString magnificationText(double magnification)
{
    return QString::number(magnification, 'g', 6);
}

// Graduations along a side view, counted from the start of the reference.
void drawSideGraduations(SvgWriter &svg, const Mapping &m, const Layout &layout, bool inches)
{
    const double start = layout.outline.front().at.x();
    const double length = layout.outline.back().at.x() - start;
    const double unit = inches ? kMillimetresPerInch : 1.0;
    svg.append("<g id=\"graduations\" stroke=\"#000000\" text-anchor=\"middle\" font-size=\"10\">\n");
    if (length > 0.0) {
        const double step = PlotPicture::niceStep(kGraduationSpacing / m.scale / unit);
        const int decimals = PlotPicture::decimalsOf(step, kMostLabelDecimals);
        const double base = m.top + m.height;
        for (int k = 0; k <= 100 && k * step * unit <= length * (1 + 1e-9); ++k) {
            const double x = m.x(Eigen::Vector2d(start + k * step * unit, 0.0));
            svg.line(x, base, x, base + 5);
            svg.text(x, base + 16, QString::fromLatin1(SvgWriter::fixed(k * step, decimals)),
                     "stroke=\"none\"");
        }
    }
    svg.append("</g>\n");
}

// 1, 2 or 5 times a power of ten, the largest such number not above raw (positive and finite): a
// length a reader takes in at a glance that never outgrows the room it was chosen for.
double roundBelow(double raw)
{
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    double fraction = raw / power;
    // log10 and pow are not exact: a raw 1000 may come out as 999.99... of the power below.
    constexpr double slack = 1e-9;
    if (fraction >= 10.0 * (1.0 - slack)) {
        power *= 10.0;
        fraction /= 10.0;
    } else if (fraction < 1.0 - slack) {
        power /= 10.0;
        fraction *= 10.0;
    }
    if (fraction >= 5.0 * (1.0 - slack))
        return 5.0 * power;
    if (fraction >= 2.0 * (1.0 - slack))
        return 2.0 * power;
    return power;
}

// A number of a scale bar's label: as many decimals as its round value needs.
QString roundText(double value)
{
    return QString::fromLatin1(SvgWriter::fixed(value, PlotPicture::decimalsOf(value, kMostLabelDecimals)));
}

// Each point where it is drawn, as a small dot, so that the reader sees where the machine touched
// and not only the line joining the touches.
void drawPointMarkers(SvgWriter &svg, const Mapping &m, const std::vector<Eigen::Vector2d> &drawn)
{
    svg.append("<g id=\"points\" fill=\"#2161b0\" stroke=\"none\">\n");
    for (const Eigen::Vector2d &p : drawn)
        svg.circle(std::clamp(m.x(p), m.left, m.left + m.width), std::clamp(m.y(p), m.top, m.top + m.height),
                   kMarkerRadius);
    svg.append("</g>\n");
}

// The deviation of one point, with its unit, beside the point: pushed off the form in the
// direction of the deviation, so that the text does not cover the trace.
void drawDeviationLabel(SvgWriter &svg, const Mapping &m, const Eigen::Vector2d &at, const Foot &foot,
                        double deviationMm, bool inches, const QByteArray &id)
{
    const double unitPerMm = inches ? 1.0 / kMillimetresPerInch : 1.0;
    const int decimals = inches ? 5 : 4;
    const Eigen::Vector2d away = deviationMm < 0.0 ? Eigen::Vector2d(-foot.normal) : foot.normal;
    const double x = std::clamp(m.x(at), m.left, m.left + m.width) + kLabelOffset * away.x();
    const double y = std::clamp(m.y(at), m.top, m.top + m.height) - kLabelOffset * away.y() + 4.0;
    const QString sign = deviationMm > 0.0 ? QStringLiteral("+") : QString();
    const QString text = sign + QString::fromLatin1(SvgWriter::fixed(deviationMm * unitPerMm, decimals)) +
                         (inches ? QStringLiteral(" in") : QStringLiteral(" mm"));
    // The text runs away from the point, unless it would leave the plot area on that side.
    const double width = kLabelCharWidth * text.size();
    bool leftward = away.x() < 0.0;
    if (leftward && x - width < m.left)
        leftward = false;
    else if (!leftward && x + width > m.left + m.width)
        leftward = true;
    svg.text(std::clamp(x, m.left + 2.0, m.left + m.width - 2.0),
             std::clamp(y, m.top + 10.0, m.top + m.height - 2.0), text,
             "id=\"" + id + "\" fill=\"#c0392b\" font-size=\"10\" text-anchor=\"" +
                 (leftward ? "end" : "start") + '"');
}

// A bar of a round length of deviation (micrometres, millimetres from 1000 micrometres on, or
// inches) drawn at the magnified scale, right-aligned under the plot area: what a deviation on
// the picture amounts to, which the magnification alone leaves to the reader's arithmetic.
void drawScaleBar(SvgWriter &svg, const Mapping &m, QSize pixels, double magnification, bool inches)
{
    const double pixelsPerMm = magnification * m.scale;
    const double room = std::min(kScaleBarRoom, kScaleBarShare * m.width);
    if (!(pixelsPerMm > 0.0) || !std::isfinite(pixelsPerMm) || !(room > 0.0))
        return;
    const double unitMm = inches ? kMillimetresPerInch : 0.001;
    const double raw = room / (pixelsPerMm * unitMm);
    if (!std::isfinite(raw) || !(raw > 0.0))
        return;
    const double length = roundBelow(raw);
    QString label;
    if (inches)
        label = roundText(length) + QStringLiteral(" in");
    else if (length >= 1000.0)
        label = roundText(length / 1000.0) + QStringLiteral(" mm");
    else
        label = roundText(length) + QStringLiteral(" \u00b5m");
    const double right = m.left + m.width;
    const double left = right - length * unitMm * pixelsPerMm;
    const double y = pixels.height() - 10.0;
    svg.append("<g id=\"scale-bar\" stroke=\"#000000\" stroke-width=\"1.5\">\n");
    svg.line(left, y, right, y, "id=\"scale-bar-line\"");
    svg.line(left, y - 3, left, y + 3);
    svg.line(right, y - 3, right, y + 3);
    svg.text((left + right) / 2.0, y - 5, label,
             "id=\"scale-bar-label\" stroke=\"none\" text-anchor=\"middle\" font-size=\"10\"");
    svg.append("</g>\n");
}

} // namespace

bool FormPlot::hasForm(int type)
{
    return type == 2 || type == 3 || isRound(type) || type == 17;
}

bool FormPlot::isRound(int type)
{
    return type == 5 || type == 8 || type == 11 || type == 14;
}

QString FormPlot::typeName(int type)
{
    switch (type) {
    case 2:
        return QStringLiteral("Plane");
    case 3:
        return QStringLiteral("Line");
    case 5:
        return QStringLiteral("Circle");
    case 8:
        return QStringLiteral("Sphere");
    case 11:
        return QStringLiteral("Cylinder");
    case 14:
        return QStringLiteral("Cone");
    case 17:
        return QStringLiteral("Ellipse");
    default:
        return QStringLiteral("Feature type %1").arg(type);
    }
}

bool FormPlot::svg(int type, const fits::FitResult &fit, const QList<ScanPoint> &scan, bool inches,
                   QSize pixels, double &magnification, QByteArray &picture, QString *error,
                   const QString &plane)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!hasForm(type))
        return fail(QStringLiteral("%1 has no form plot").arg(typeName(type)));
    if (!fit.ok)
        return fail(QStringLiteral("The %1 was not fitted").arg(typeName(type).toLower()));
    if (scan.isEmpty() || std::size_t(scan.size()) != fit.residuals.size())
        return fail(
            QStringLiteral("The scan has changed since the %1 was fitted").arg(typeName(type).toLower()));
    if (!(magnification >= 0.0) || !std::isfinite(magnification))
        return fail(QStringLiteral("Magnification %1 is not 0 or a positive number").arg(magnification));

    fits::Points points;
    for (const ScanPoint &p : scan)
        points.push_back(asVector(p));
    Layout layout;
    switch (type) {
    case 2:
        layout = planeLayout(fit, points);
        break;
    case 3:
        layout = lineLayout(fit, points);
        layout.detail = QStringLiteral("length %1").arg(lengthText(fit.length, inches));
        break;
    case 5:
    case 11:
        // A cylinder is seen along its axis: every section on top of the others, each point at its
        // angle about the axis with its deviation drawn outward from the nominal circle, as its
        // roundness shows in a section. An unrolled view would spread the sections apart but has
        // no direction in the picture for a deviation square to the surface; the section view
        // draws deviations as every other form plot does, and a scan around the feature shows as
        // the roundness trace of each pass.
        layout = roundLayout(fit, fit.frame, points);
        layout.detail = QStringLiteral("diameter %1").arg(lengthText(fit.diameter, inches));
        break;
    case 14:
        // A cone is seen along its axis too, against its circle at the position (the centroid's
        // foot): each point is carried along its generator to that section, keeping its angle
        // and its deviation square to the surface.
        layout = roundLayout(fit, fit.frame, points);
        layout.detail = QStringLiteral("diameter %1 at the axis point, apex angle %2 deg")
                            .arg(lengthText(fit.diameter, inches))
                            .arg(fit.apexAngle * 180.0 / std::numbers::pi, 0, 'f', 4);
        break;
    case 8:
        // A sphere: its great circle in the working plane, each point drawn at its angle in that
        // plane with its deviation from the sphere.
        layout = roundLayout(fit, sphereView(fit, plane), points);
        layout.detail = QStringLiteral("diameter %1").arg(lengthText(fit.diameter, inches));
        break;
    default:
        layout = ellipseLayout(fit, points);
        layout.detail = QStringLiteral("diameters %1 x %2")
                            .arg(lengthText(fit.diameter, inches), lengthText(fit.minorDiameter, inches));
        break;
    }

    pixels = PlotPicture::boundedSize(pixels);
    const Mapping m = mapOutline(layout.outline, pixels);
    const auto [lowest, highest] = std::minmax_element(fit.residuals.begin(), fit.residuals.end());
    const double largest = std::max(std::abs(*lowest), std::abs(*highest));
    if (magnification == 0.0) {
        // Without a deviation a machine could measure there is nothing to magnify (a perfect form
        // still leaves rounding noise of the fit); the form is drawn at its size.
        const double raw = kDeviationShare * m.side() / (largest * m.scale);
        magnification = largest > kSmallestDeviationMm && std::isfinite(raw) && raw > 0.0
                            ? std::min(twoFigures(raw), kLargestChosenMagnification)
                            : 1.0;
    }

    // The magnified points; a round form's drawn radius cannot go below its centre.
    std::vector<Eigen::Vector2d> drawn;
    drawn.reserve(layout.feet.size());
    for (std::size_t i = 0; i < layout.feet.size(); ++i) {
        double offset = magnification * fit.residuals[i];
        if (isRound(type))
            offset = std::max(offset, -fit.radius);
        drawn.push_back(layout.feet[i].at + offset * layout.feet[i].normal);
    }

    const QString unit = inches ? QStringLiteral("in") : QStringLiteral("mm");
    const QString title = QStringLiteral("%1: %2 points, form %3, magnification %4")
                              .arg(typeName(type))
                              .arg(scan.size())
                              .arg(lengthText(fit.formError, inches), magnificationText(magnification));
    SvgWriter svg(kCoordinateDecimals);
    svg.reserve(8192 + qsizetype(drawn.size()) * 64);
    SvgWriter clip(kCoordinateDecimals);
    clip.append("<clipPath id=\"plot-clip\">");
    clip.rect(m.left, m.top, m.width, m.height);
    clip.append("</clipPath>");
    svg.open(pixels, title, clip.data());
    svg.rect(0.5, 0.5, pixels.width() - 1, pixels.height() - 1,
             "id=\"frame\" fill=\"none\" stroke=\"#000000\"");
    svg.text(pixels.width() / 2.0, 19, title, "id=\"caption\" text-anchor=\"middle\" font-size=\"13\"");
    svg.rect(m.left, m.top, m.width, m.height, "id=\"plot-area\" fill=\"none\" stroke=\"#a0a0a0\"");
    svg.append("<g clip-path=\"url(#plot-clip)\">\n");

    // The zone of the form error: the reference moved out to the highest and in to the lowest
    // deviation, at the magnification of the points.
    const QByteArray zoneStyle =
        "fill=\"none\" stroke=\"#c0392b\" stroke-width=\"1\" stroke-dasharray=\"4 3\"";
    svg.append("<g id=\"zone\">\n");
    drawOutline(svg, m, offsetOutline(layout.outline, magnification * *highest), layout.closed,
                "id=\"zone-high\" " + zoneStyle);
    drawOutline(svg, m, offsetOutline(layout.outline, magnification * *lowest), layout.closed,
                "id=\"zone-low\" " + zoneStyle);
    svg.append("</g>\n");

    const QByteArray referenceStyle =
        "id=\"reference\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\" "
        "data-scale=\"" +
        QByteArray::number(m.scale, 'g', 12) + '"';
    const Eigen::Vector2d origin = isRound(type) || type == 17 ? Eigen::Vector2d::Zero() : m.centre;
    if (isRound(type)) {
        svg.circle(m.x(origin), m.y(origin), fit.radius * m.scale, referenceStyle);
    } else {
        std::vector<Eigen::Vector2d> at;
        for (const Foot &f : layout.outline)
            at.push_back(f.at);
        drawOutline(svg, m, at, layout.closed, referenceStyle);
    }
    if (layout.closed) {
        // The centre, so that the eye finds the deviations' directions.
        const double cx = m.x(origin), cy = m.y(origin);
        svg.append("<g id=\"centre\" stroke=\"#808080\">\n");
        svg.line(cx - 6, cy, cx + 6, cy);
        svg.line(cx, cy - 6, cx, cy + 6);
        svg.append("</g>\n");
    }
    drawOutline(
        svg, m, drawn, false,
        "id=\"deviations\" fill=\"none\" stroke=\"#2161b0\" stroke-width=\"1\" stroke-linejoin=\"round\"");
    drawPointMarkers(svg, m, drawn);
    svg.circle(m.x(drawn.front()), m.y(drawn.front()), 3.5,
               "id=\"first-point\" fill=\"none\" stroke=\"#1e8449\" stroke-width=\"1.5\"");
    svg.append("</g>\n");

    // Outside the clipping, so that a point at the edge of the area keeps its whole label.
    const std::size_t most = std::size_t(highest - fit.residuals.begin());
    const std::size_t least = std::size_t(lowest - fit.residuals.begin());
    drawDeviationLabel(svg, m, drawn[most], layout.feet[most], *highest, inches, "largest-deviation");
    drawDeviationLabel(svg, m, drawn[least], layout.feet[least], *lowest, inches, "smallest-deviation");

    // The zone's bounds in the unit shown, beside the plot area.
    const double unitPerMm = inches ? 1.0 / kMillimetresPerInch : 1.0;
    const int decimals = inches ? 5 : 4;
    const double labelX = m.left + m.width + 6;
    const double highY =
        std::clamp(m.y(layout.outline.front().at + magnification * *highest * Eigen::Vector2d::UnitY()),
                   m.top + 10, m.top + m.height - 14);
    const double lowY =
        std::clamp(m.y(layout.outline.front().at + magnification * *lowest * Eigen::Vector2d::UnitY()),
                   highY + 12, m.top + m.height);
    svg.append("<g id=\"zone-labels\" fill=\"#c0392b\" font-size=\"10\">\n");
    svg.text(labelX, layout.closed ? m.top + 10 : highY,
             QLatin1Char('+') + QString::fromLatin1(SvgWriter::fixed(*highest * unitPerMm, decimals)));
    svg.text(labelX, layout.closed ? m.top + 22 : lowY,
             QString::fromLatin1(SvgWriter::fixed(*lowest * unitPerMm, decimals)));
    svg.append("</g>\n");
    if (!layout.closed)
        drawSideGraduations(svg, m, layout, inches);
    const QString legend =
        layout.detail.isEmpty()
            ? QStringLiteral("Deviations x%1 (%2)").arg(magnificationText(magnification), unit)
            : QStringLiteral("%1; deviations x%2").arg(layout.detail, magnificationText(magnification));
    svg.text(m.left, pixels.height() - 8.0, legend, "id=\"legend\" font-size=\"10\"");
    drawScaleBar(svg, m, pixels, magnification, inches);
    svg.close();
    picture = svg.take();
    return true;
}

} // namespace host
