#include "modUtilities.h"

#include "platform/ui/Beep.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace modUtilities {

namespace {

constexpr int Backspace = 8;

// Chinese, Japanese and Korean characters are unreadable below 9 points; other scripts get by
// with 8. The user's locale decides, not the language of the texts: the four East Asian locales
// Taiwan and China Chinese, Japanese and Korean.
double smallestFontSize()
{
    const QLocale locale;
    switch (locale.language()) {
    case QLocale::Japanese:
    case QLocale::Korean:
        return 9.0;
    case QLocale::Chinese:
        switch (locale.territory()) {
        case QLocale::Taiwan:
        case QLocale::China:
            return 9.0;
        default:
            return 8.0;
        }
    default:
        return 8.0;
    }
}

// With no selection the selection starts at the caret, as a text box reports it.
int selectionStart(const QLineEdit *textBox)
{
    return textBox->hasSelectedText() ? textBox->selectionStart() : textBox->cursorPosition();
}

} // namespace

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void SelectText(QLineEdit *textBox, bool selectAll)
{
    if (!textBox)
        return;
    if (selectAll) {
        textBox->setSelection(0, int(textBox->text().size()));
    } else {
        textBox->deselect();
        textBox->setCursorPosition(0);
    }
}

void EnableTextBox(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    const QColor background = QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button);
    QPalette palette = control->palette();
    // Every colour group: a disabled control paints with the Disabled group.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    control->setPalette(palette);
}

void FilterNumericKey(int &keyAscii, QLineEdit *textBox, bool allowNegative, bool allowDecimal)
{
    const QString text = textBox ? textBox->text() : QString();
    const QString selected = textBox ? textBox->selectedText() : QString();
    const int start = textBox ? selectionStart(textBox) : 0;
    const QChar separator = LocaleDecimalSeparator();

    bool accepted = false;
    if (keyAscii >= '0' && keyAscii <= '9') {
        accepted = true;
    } else if (keyAscii == '-') {
        const bool keepsOtherMinus = text.contains(QLatin1Char('-')) && !selected.contains(QLatin1Char('-'));
        accepted = allowNegative && start == 0 && !keepsOtherMinus;
    } else if (keyAscii == separator.unicode()) {
        const bool keepsOtherSeparator = text.contains(separator) && !selected.contains(separator);
        accepted = allowDecimal && !keepsOtherSeparator;
    } else {
        accepted = keyAscii == Backspace;
    }
    if (!accepted) {
        ui::beep();
        keyAscii = 0;
    }
}

void ApplyFormFont(QWidget *form)
{
    if (!form)
        return;
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont formFont = form->font();
    formFont.setFamily(family);
    form->setFont(formFont);

    const double smallest = smallestFontSize();
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // Each control gets a font of its own with the new face and keeps its weight, slant and
        // size, so that headings and emphasis survive the change of face.
        QFont font = control->font();
        font.setFamily(family);
        const double size = font.pointSizeF();
        // A font sized in pixels has no point size to raise.
        if (size > 0 && size < smallest)
            font.setPointSizeF(smallest);
        control->setFont(font);
    }
}

} // namespace modUtilities
