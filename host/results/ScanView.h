#pragma once

#include <QPointF>
#include <QString>

namespace cmm {
struct ScanPoint;
}

namespace host {

using cmm::ScanPoint;

// One of the eight views in which the host draws a scan, numbered 1 to 8 as the agents number
// them: six views onto the axis planes and two isometric views. A view is an orthographic
// projection given by the model directions of the screen's right and up axes. Views seen from
// below, behind or the left look along the negative axis, so one of their screen axes points
// along a negative model axis and is named so ("-X", "-Y"); the graduations of such an axis count
// along it, that is, they show the negated coordinate.
class ScanView
{
public:
    static constexpr int First = 1;
    static constexpr int Last = 8;

    static bool isValid(int number) { return number >= First && number <= Last; }

    // The view with that number; the number must be valid.
    static ScanView ofNumber(int number);

    int number() const { return m_number; }
    QString name() const;
    bool isIsometric() const;

    // The model axis along each screen axis ("X", "-Y"); empty for the isometric views, whose
    // screen axes lie between the model axes.
    QString horizontalName() const;
    QString verticalName() const;

    // Screen coordinates (right, up) of a model point, in the point's unit.
    QPointF project(double x, double y, double z) const;
    QPointF project(const ScanPoint &point) const;

    // Where the model axis 0 (X), 1 (Y) or 2 (Z) points on the screen: a vector of length 1 for
    // an axis in the screen's plane, shorter for an axis tilted towards the viewer, zero for one
    // pointing straight at the viewer.
    QPointF axisDirection(int axis) const;

private:
    explicit ScanView(int number);

    int m_number;
};

} // namespace host
