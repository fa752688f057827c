#pragma once

#include <QPointer>
#include <QWidget>

class QSvgRenderer;

namespace host {

// The host's report view: shows the last plot the part program drew, scaled to the view with
// its proportions kept. The wheel zooms into it (about the mouse); a double-click opens the plot
// in a window of its own, which follows the plots drawn after it.
class ReportView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportView(QWidget *parent = nullptr);

    void showPlot(const QByteArray &svg);
    bool hasPlot() const;
    double zoom() const { return m_zoom; }
    // The plot's own window, null until a double-click opened it (or after it was closed).
    ReportView *plotWindow() const { return m_window; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QSvgRenderer *m_renderer;
    QByteArray m_svg;
    double m_zoom = 1.0;
    QPointF m_centre{0.5, 0.5}; // the plot's point (as a share of its size) at the view's centre
    QPointer<ReportView> m_window;
};

} // namespace host
