#pragma once

#include "platform/ui/Twips.h"

#include <QWidget>

// Forms are designed in twips; every control is placed through here so the design keeps its
// proportions at any screen resolution.
inline void placeInTwips(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(ui::toPixelsX(left), ui::toPixelsY(top), ui::toPixelsX(width),
                         ui::toPixelsY(height));
}

inline void placeInTwips(QWidget *control, const QRect &twips)
{
    placeInTwips(control, twips.x(), twips.y(), twips.width(), twips.height());
}
