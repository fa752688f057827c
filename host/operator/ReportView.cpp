#include "ReportView.h"

#include <QPainter>
#include <QSvgRenderer>

namespace host {

ReportView::ReportView(QWidget *parent)
    : QWidget(parent)
    , m_renderer(new QSvgRenderer(this))
{
    setMinimumSize(240, 160);
    setAutoFillBackground(true);
}

void ReportView::showPlot(const QByteArray &svg)
{
    m_renderer->load(svg);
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
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    m_renderer->render(&painter, target);
}

} // namespace host
