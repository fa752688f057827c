#pragma once

#include <QLatin1String>
#include <QRect>
#include <QString>

#include <array>

class QGroupBox;
class QRadioButton;
class QWidget;

// The working-plane frame with its three options "XY", "YZ", "ZX", as the machine parameters page
// and the unknown scan wizard's soft probe page both show it. The pages connect the options
// themselves: one asks the machine, the other only tells the feature object.
namespace WorkingPlaneBox {

// Plane names are the machine language's own words, the same in every language.
const std::array<QString, 3> &planeNames();

// Builds the frame at area (twips) on parent, its options named optionName(0..2), into options.
QGroupBox *create(QWidget *parent, const QString &frameName, QLatin1String optionName, const QRect &area,
                  std::array<QRadioButton *, 3> &options);

} // namespace WorkingPlaneBox
