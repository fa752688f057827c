#pragma once

class QIcon;

// Pictures of the scan path page's toolbar buttons, drawn for this project.
namespace ScanPathImages {

// A probe stylus touching a surface.
QIcon teach();
// A circular arrow: back to the start values.
QIcon reset();
// A filled start point, an arrow and a hollow end point.
QIcon copyToEnd();

} // namespace ScanPathImages
