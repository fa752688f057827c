#include "Placement.h"

#include "Twips.h"

#include <QRect>
#include <QWidget>

namespace ui {

QRect toPixels(const QRect &twips)
{
    const int left = toPixelsX(twips.x());
    const int top = toPixelsY(twips.y());
    return QRect(left, top, toPixelsX(twips.x() + twips.width()) - left,
                 toPixelsY(twips.y() + twips.height()) - top);
}

void placeInTwips(QWidget *control, int left, int top, int width, int height)
{
    placeInTwips(control, QRect(left, top, width, height));
}

void placeInTwips(QWidget *control, const QRect &twips)
{
    control->setGeometry(toPixels(twips));
}

void placeRowFromRight(std::initializer_list<RowButton> buttons, int right, int top, int height, int gap)
{
    for (const RowButton &row : buttons) {
        right -= row.width;
        placeInTwips(row.button, right, top, row.width, height);
        right -= gap;
    }
}

} // namespace ui
