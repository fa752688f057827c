/*
 * Renders an SVG plot through a QSvgRenderer. The plot is fitted into the widget with its aspect
 * ratio kept, multiplied by the zoom, and placed so that m_centre (a point given as shares of the
 * plot's width and height) sits at the widget's centre. The wheel zoom keeps the point under the
 * mouse fixed. A double-click creates a second ReportView as a separate window, and showPlot
 * passes each new plot on to it for as long as it exists.
 */
#include "ReportView.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kMaxZoom = 32.0;

} // namespace

ReportView::ReportView(QWidget *parent)
    : QWidget(parent)
    , m_renderer(new QSvgRenderer(this))
{
    setMinimumSize(240, 160);
    setAutoFillBackground(true);
    setToolTip(QStringLiteral("Wheel: zoom; double-click: open in a window of its own"));
}

void ReportView::showPlot(const QByteArray &svg)
{
    // The bytes are kept so that a window opened later can be given the same plot. A new plot
    // keeps the current zoom and centre.
    m_svg = svg;
    m_renderer->load(svg);
    if (m_window)
        m_window->showPlot(svg);
    update();
}

bool ReportView::hasPlot() const
{
    return m_renderer->isValid();
}

void ReportView::paintEvent(QPaintEvent *)
{
    if (!m_renderer->isValid())
        return;
    QPainter painter(this);
    QSizeF size = m_renderer->defaultSize();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    size *= m_zoom;
    // For example, a fitted size of 400 by 300 at zoom 2 becomes 800 by 600; with the centre at
    // (0.5, 0.5) in a 400 by 300 widget, its top-left corner lands at (-200, -150).
    const QRectF target(width() / 2.0 - m_centre.x() * size.width(),
                        height() / 2.0 - m_centre.y() * size.height(), size.width(), size.height());
    m_renderer->render(&painter, target);
}

void ReportView::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || !hasPlot()) {
        event->ignore();
        return;
    }
    // The plot's point under the mouse stays under it.
    QSizeF size = m_renderer->defaultSize();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QPointF mouse = event->position() - QPointF(width() / 2.0, height() / 2.0);
    const QPointF under(m_centre.x() + mouse.x() / (size.width() * m_zoom),
                        m_centre.y() + mouse.y() / (size.height() * m_zoom));
    // The zoom stays between 1 and 32; back at 1, the centre resets so that the whole plot is
    // centred again.
    m_zoom = std::clamp(m_zoom * std::pow(1.25, notches), 1.0, kMaxZoom);
    m_centre = m_zoom == 1.0 ? QPointF(0.5, 0.5)
                             : QPointF(under.x() - mouse.x() / (size.width() * m_zoom),
                                       under.y() - mouse.y() / (size.height() * m_zoom));
    update();
    event->accept();
}

void ReportView::mouseDoubleClickEvent(QMouseEvent *)
{
    // Nothing opens without a plot, for a view with no parent, or from the plot window itself.
    if (!hasPlot() || parentWidget() == nullptr || isWindow())
        return;
    if (!m_window) {
        // A child window of this view, so that it goes with the host window.
        m_window = new ReportView(this);
        m_window->setWindowFlag(Qt::Window);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setObjectName(QStringLiteral("ReportWindow"));
        m_window->setWindowTitle(QStringLiteral("Report view"));
        m_window->resize(900, 700);
    }
    m_window->showPlot(m_svg);
    m_window->show();
    m_window->raise();
}

} // namespace host
