#include "Placement.h"

#include "Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStyle>
#include <QWidget>

namespace ui {

namespace {

// Where the design put a control, and where its caption's fit put it last.
constexpr const char *DesignPlace = "_tramiq_designPlace";
constexpr const char *FittedPlace = "_tramiq_fittedPlace";

// Fits the captions of placed controls when they are shown, when their font changes and before
// they paint: a caption can change at any time (the string tables' text replaces the design's, a
// page names its current mode), and a control shows its caption only by painting it. The fit
// costs one measure of the text and changes nothing while the caption fits. One filter serves
// every control.
class CaptionFitter : public QObject
{
public:
    using QObject::QObject;

    static CaptionFitter *instance()
    {
        static QPointer<CaptionFitter> fitter;
        if (!fitter && QCoreApplication::instance())
            fitter = new CaptionFitter(QCoreApplication::instance());
        return fitter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Paint:
            if (watched->isWidgetType())
                fitCaption(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

bool hasCaption(const QWidget *control)
{
    if (qobject_cast<const QPushButton *>(control) || qobject_cast<const QCheckBox *>(control) ||
        qobject_cast<const QRadioButton *>(control))
        return true;
    const auto *label = qobject_cast<const QLabel *>(control);
    return label && !label->wordWrap() && label->pixmap().isNull();
}

} // namespace

int captionWidth(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        if (button->text().isEmpty())
            return 0;
        // The style's size of a push button has a minimum width and a margin of its own (80
        // pixels in Fusion), which would widen every narrow design; a caption is cut off only
        // when it does not fit inside the button's frame.
        const QStyle *style = button->style();
        int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                    2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        return width;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text().isEmpty() || label->text().contains(QLatin1Char('\n'))
                   ? 0
                   : label->sizeHint().width();
    return 0;
}

void fitCaption(QWidget *control)
{
    if (!control || control->isWindow() || !hasCaption(control))
        return;
    // The fit always starts from the design's place, so a caption that becomes shorter again (the
    // design text before the string tables' text) gives the room back. A control its form has
    // moved since starts from where it stands now.
    QRect design = control->property(DesignPlace).toRect();
    const QRect fitted = control->property(FittedPlace).toRect();
    if (!design.isValid() || (control->geometry() != design && control->geometry() != fitted)) {
        design = control->geometry();
        control->setProperty(DesignPlace, design);
    }

    QRect place = design;
    const int growth = captionWidth(control) - design.width();
    if (growth > 0) {
        Qt::Alignment alignment = Qt::AlignLeft;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (alignment & Qt::AlignRight)
            place.setLeft(place.left() - growth);
        else if (alignment & Qt::AlignHCenter)
            place.setLeft(place.left() - growth / 2);
        place.setWidth(design.width() + growth);
        if (const QWidget *parent = control->parentWidget()) {
            if (place.right() >= parent->width())
                place.moveRight(parent->width() - 1);
            if (place.left() < 0)
                place.moveLeft(0);
        }
    }
    control->setProperty(FittedPlace, place);
    if (place == control->geometry())
        return;
    control->setGeometry(place);
    if (growth > 0)
        control->raise();
}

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
    control->setProperty(DesignPlace, control->geometry());
    control->setProperty(FittedPlace, control->geometry());
    if (hasCaption(control)) {
        if (CaptionFitter *fitter = CaptionFitter::instance()) {
            // Placing a control again must not make it filter twice.
            control->removeEventFilter(fitter);
            control->installEventFilter(fitter);
        }
    }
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
