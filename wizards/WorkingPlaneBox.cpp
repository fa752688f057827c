/*
 * Builds the shared working-plane group box with three radio options and hands them back through
 * the caller's array. The plane names come from one static array built on first use.
 */
#include "WorkingPlaneBox.h"

#include "platform/ui/Placement.h"
#include "support/ControlName.h"

#include <QGroupBox>
#include <QRadioButton>

namespace WorkingPlaneBox {

const std::array<QString, 3> &planeNames()
{
    // Built once on the first call and kept for the program's life, so every caller gets the same
    // array.
    static const std::array<QString, 3> names{QStringLiteral("XY"), QStringLiteral("YZ"),
                                              QStringLiteral("ZX")};
    return names;
}

QGroupBox *create(QWidget *parent, const QString &frameName, QLatin1String optionName, const QRect &area,
                  std::array<QRadioButton *, 3> &options)
{
    auto *frame = new QGroupBox(QStringLiteral("[Working Plane]"), parent);
    frame->setObjectName(frameName);
    ui::placeInTwips(frame, area);
    // The options sit side by side, 1800 twips apart: left edges 480, 2280 and 4080, all at top
    // 330.
    for (int index = 0; index < int(options.size()); ++index) {
        auto *option = new QRadioButton(planeNames()[std::size_t(index)], frame);
        option->setObjectName(ControlName(optionName, index));
        // No wider than its text: a radio button answers clicks on its indicator and text only.
        ui::placeInTwips(option, 480 + index * 1800, 330, 735, 300);
        options[std::size_t(index)] = option;
    }
    return frame;
}

} // namespace WorkingPlaneBox
