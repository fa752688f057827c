/*
 * Draws the part's edge polylines, the planned and touched points and the probe. Each 3D point is
 * first projected to 2D through the ScanView chosen by number, then mapped to pixels by a focus
 * point and a scale. The setters store the geometry and call contentChanged, which refits while
 * m_fitting is set and otherwise only repaints. Zooming with the wheel or dragging clears
 * m_fitting, so new content no longer moves the view; fitAll or a double-click sets it again.
 * toScreen and fromScreen are inverses, and projected y points up while screen y points down,
 * hence the sign flips.
 */
#include "PartView.h"

#include "host/results/ScanView.h"

#include "cmm/part/PartModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kMargin = 16.0;   // pixels kept free round everything when fitting
constexpr double kMarker = 3.0;    // radius of a touched point's marker, pixels
constexpr double kZoomStep = 1.25; // per notch of the wheel

// Only the x, y and z of a ScanPoint are kept, so edges, points and probe share one vector type.
Eigen::Vector3d toVector(const ScanPoint &p)
{
    return {p.x, p.y, p.z};
}

} // namespace

PartView::PartView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(200, 160);
    // The white Window colour in the palette, together with the automatic fill, gives the white
    // backdrop under everything paintEvent draws.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setToolTip(QStringLiteral("Wheel: zoom; drag: move; double-click: fit all"));
}

// The three colours are static so they can be read without a view; paintEvent uses them for the
// touched markers, the planned path and the edges.
QColor PartView::touchedColour()
{
    return QColor(220, 20, 60);
}

QColor PartView::plannedColour()
{
    return QColor(30, 110, 230);
}

QColor PartView::edgeColour()
{
    return QColor(90, 90, 90);
}

void PartView::setView(int number)
{
    // A number ScanView rejects, or the current view, changes nothing; a new view refits, since
    // the projected extents differ from view to view.
    if (!ScanView::isValid(number) || number == m_view)
        return;
    m_view = number;
    fitAll();
}

QString PartView::viewName() const
{
    return ScanView::ofNumber(m_view).name();
}

void PartView::setPart(const std::shared_ptr<const cmm::part::PartModel> &part)
{
    // A null part leaves no edges; the planned and touched points are kept, and the view is
    // refitted even when the person had zoomed.
    m_edges.clear();
    if (part)
        m_edges = part->edgePolylines();
    fitAll();
}

void PartView::addPlanned(const QList<ScanPoint> &points)
{
    // Points are appended, never replaced; only clearPoints removes them.
    for (const ScanPoint &p : points)
        m_planned.push_back(toVector(p));
    contentChanged();
}

void PartView::addTouched(const QList<ScanPoint> &points)
{
    for (const ScanPoint &p : points)
        m_touched.push_back(toVector(p));
    contentChanged();
}

void PartView::clearPoints()
{
    m_planned.clear();
    m_touched.clear();
    contentChanged();
}

void PartView::setProbe(const Eigen::Vector3d &centre, double diameter)
{
    // An unchanged probe skips the repaint; the probe never refits the view, since fitAll leaves
    // it out.
    if (m_hasProbe && centre == m_probe && diameter == m_probeDiameter)
        return;
    m_probe = centre;
    m_probeDiameter = diameter;
    m_hasProbe = true;
    update();
}

void PartView::contentChanged()
{
    if (m_fitting)
        fitAll();
    else
        update();
}

void PartView::fitAll()
{
    m_fitting = true;
    // The probe is left out: it starts far from the part, and the part is what a person looks at.
    double left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
    // The first point sets all four bounds, and each later one only widens them.
    const auto extend = [&](const Eigen::Vector3d &p) {
        const QPointF q = project(p);
        left = any ? std::min(left, q.x()) : q.x();
        right = any ? std::max(right, q.x()) : q.x();
        bottom = any ? std::min(bottom, q.y()) : q.y();
        top = any ? std::max(top, q.y()) : q.y();
        any = true;
    };
    for (const auto &line : m_edges)
        for (const Eigen::Vector3d &p : line)
            extend(p);
    for (const Eigen::Vector3d &p : m_planned)
        extend(p);
    for (const Eigen::Vector3d &p : m_touched)
        extend(p);
    // With nothing to show, the origin goes to the centre at one pixel per millimetre.
    if (!any) {
        m_focus = QPointF();
        m_scale = 1.0;
    } else {
        m_focus = QPointF((left + right) / 2, (bottom + top) / 2);
        // A span of at least 1 keeps a single point, or a line along one axis, from dividing by
        // zero.
        const double w = std::max(right - left, 1.0);
        const double h = std::max(top - bottom, 1.0);
        // For example, a 432 by 332 widget and extents of 100 by 50 give (432-32)/100 = 4 and
        // (332-32)/50 = 6, so 4 pixels per millimetre. The floor keeps the scale positive when the
        // widget is smaller than its margins.
        m_scale = std::max(std::min((width() - 2 * kMargin) / w, (height() - 2 * kMargin) / h), 1e-3);
    }
    update();
}

QPointF PartView::project(const Eigen::Vector3d &p) const
{
    return ScanView::ofNumber(m_view).project(p.x(), p.y(), p.z());
}

QPointF PartView::toScreen(const QPointF &projected) const
{
    // For example, a focus of (10, 20), scale 4 and a 400 by 300 widget put the projected point
    // (15, 20) at (220, 150).
    return QPointF(width() / 2.0 + (projected.x() - m_focus.x()) * m_scale,
                   height() / 2.0 - (projected.y() - m_focus.y()) * m_scale);
}

QPointF PartView::fromScreen(const QPointF &screen) const
{
    return QPointF(m_focus.x() + (screen.x() - width() / 2.0) / m_scale,
                   m_focus.y() - (screen.y() - height() / 2.0) / m_scale);
}

void PartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath edges;
    for (const auto &line : m_edges) {
        if (line.empty())
            continue;
        // Each polyline begins with a moveTo, so separate edges are not joined to one another.
        edges.moveTo(toScreen(project(line.front())));
        for (std::size_t i = 1; i < line.size(); ++i)
            edges.lineTo(toScreen(project(line[i])));
    }
    painter.setPen(QPen(edgeColour(), 1.0));
    painter.drawPath(edges);

    // The planned path: a thin line through the planned touches, a small cross at each.
    painter.setPen(QPen(plannedColour(), 1.0));
    QPointF previous;
    for (std::size_t i = 0; i < m_planned.size(); ++i) {
        const QPointF q = toScreen(project(m_planned[i]));
        if (i > 0)
            painter.drawLine(previous, q);
        painter.drawLine(q + QPointF(-2, -2), q + QPointF(2, 2));
        painter.drawLine(q + QPointF(-2, 2), q + QPointF(2, -2));
        previous = q;
    }

    // The widget's rectangle is grown by a marker's radius, so a marker only partly inside is
    // still drawn and counted; the count starts again at each painting.
    const QRectF inside = QRectF(rect()).adjusted(-kMarker, -kMarker, kMarker, kMarker);
    m_touchedDrawn = 0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(touchedColour());
    for (const Eigen::Vector3d &p : m_touched) {
        const QPointF q = toScreen(project(p));
        if (!inside.contains(q))
            continue;
        painter.drawEllipse(q, kMarker, kMarker);
        ++m_touchedDrawn;
    }

    if (m_hasProbe) {
        const QPointF q = toScreen(project(m_probe));
        // For example, a 2 mm probe at 1 pixel per millimetre would be 1 pixel across, so it is
        // drawn with the 4-pixel minimum.
        const double radius = std::max(m_probeDiameter / 2 * m_scale, 4.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 150, 70), 2.0));
        painter.drawEllipse(q, radius, radius);
        painter.drawLine(q, q + QPointF(0, -radius * 4)); // the stylus, upwards on the screen
    }

    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, viewName());
}

void PartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A view the person has zoomed or dragged keeps its focus and scale when resized.
    if (m_fitting)
        fitAll();
}

void PartView::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units of the wheel; a notch forward multiplies the scale by 1.25, two back
    // divide it by 1.5625. A purely horizontal turn gives zero and is ignored, so the event can go
    // on to the parent.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    // The point under the mouse stays where it is.
    const QPointF under = fromScreen(event->position());
    m_scale *= std::pow(kZoomStep, notches);
    m_focus = under - QPointF((event->position().x() - width() / 2.0) / m_scale,
                              -(event->position().y() - height() / 2.0) / m_scale);
    m_fitting = false;
    update();
    event->accept();
}

void PartView::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
}

void PartView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF moved = event->position() - m_dragFrom;
    m_dragFrom = event->position();
    // Each move shifts the focus by the distance since the previous event, converted to
    // millimetres; y is flipped as in toScreen.
    m_focus -= QPointF(moved.x() / m_scale, -moved.y() / m_scale);
    m_fitting = false;
    update();
}

void PartView::mouseDoubleClickEvent(QMouseEvent *)
{
    fitAll();
}

} // namespace host
