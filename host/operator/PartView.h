#pragma once

#include "host/results/ScanDataFile.h"

#include <Eigen/Core>

#include <QList>
#include <QPointF>
#include <QWidget>

#include <memory>
#include <vector>

namespace cmm::part {
class PartModel;
}

namespace host {

// A drawing of the machine's part from its edges, with the touches the agent planned, the points
// the machine touched and the probe where it stands, in one of the host's views (the working
// plane's or an isometric one). It only shows what it is given. It fits everything in until the
// person zooms with the wheel or drags it aside; a double-click (or fitAll) fits everything again.
class PartView : public QWidget
{
    Q_OBJECT
public:
    explicit PartView(QWidget *parent = nullptr);

    // A view by the host's numbers (ScanView: 1 the XY plane from above ... 7 isometric).
    void setView(int number);
    int view() const { return m_view; }
    QString viewName() const;

    void setPart(const std::shared_ptr<const cmm::part::PartModel> &part);
    void addPlanned(const QList<ScanPoint> &points);
    void addTouched(const QList<ScanPoint> &points);
    void clearPoints();
    // The probe's centre and diameter, millimetres.
    void setProbe(const Eigen::Vector3d &centre, double diameter);

    void fitAll();
    // Screen pixels per millimetre.
    double scale() const { return m_scale; }
    bool isFitting() const { return m_fitting; }

    int edgeCount() const { return int(m_edges.size()); }
    int plannedCount() const { return int(m_planned.size()); }
    int touchedCount() const { return int(m_touched.size()); }
    // How many touched points the last painting drew a marker for (those inside the view).
    int touchedMarkersDrawn() const { return m_touchedDrawn; }

    static QColor touchedColour();
    static QColor plannedColour();
    static QColor edgeColour();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointF project(const Eigen::Vector3d &p) const;
    QPointF toScreen(const QPointF &projected) const;
    QPointF fromScreen(const QPointF &screen) const;
    void contentChanged();

    int m_view = 1;
    std::vector<std::vector<Eigen::Vector3d>> m_edges;
    std::vector<Eigen::Vector3d> m_planned;
    std::vector<Eigen::Vector3d> m_touched;
    Eigen::Vector3d m_probe = Eigen::Vector3d::Zero();
    double m_probeDiameter = 0.0;
    bool m_hasProbe = false;

    // The projected point at the widget's centre and the pixels per millimetre.
    QPointF m_focus;
    double m_scale = 1.0;
    bool m_fitting = true;
    QPointF m_dragFrom;
    mutable int m_touchedDrawn = 0;
};

} // namespace host
