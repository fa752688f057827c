/*
 * Builds and runs a numeric keypad dialog. The constructor creates the keys, captions them from
 * the string table and lays them out on a twip grid sized by ScreenRes. Each Get function goes
 * through run, which enables or disables the sign and decimal keys, shows the default as text,
 * blocks in exec and then parses the entry with the current locale. Tapped keys and the physical
 * keyboard, which keyPressEvent maps onto the same keys, change m_entryText only through setEntry,
 * so the shown number always follows it. Cancel, Esc, the close box and Terminate all end in
 * reject, which puts the saved default back before run parses.
 */
#include "FormKeypad.h"

#include "ControlName.h"
#include "ScreenRes.h"
#include "modStringRes.h"
#include "modTouchInput.h"
#include "modUtilities.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

// Design of the keypad, in twips; key sizes come from ScreenRes.
constexpr int Margin = 120;
constexpr int KeyGap = 120;
constexpr int KeysTop = 1380;
constexpr int PromptTop = 120;
constexpr int PromptHeight = 480;
constexpr int NumberTop = 660;
constexpr int NumberHeight = 600;
constexpr int NumberLabelLeft = 60;
// The number keeps clear of the box's right edge.
constexpr int NumberLabelInset = 200;
// Enter spans two rows and reaches a little further down than the keys beside it.
constexpr int EnterExtraHeight = 135;
constexpr int CancelGap = 240;

constexpr qint32 TextCaption = 110035;
constexpr qint32 TextEnter = 110036;
constexpr qint32 TextClear = 110037;
constexpr qint32 TextDelete = 110038;
constexpr qint32 TextCancel = 110005;

// The default as the keypad shows it: numbers in the operator's locale, as they were typed.
QString defaultText(const QVariant &value)
{
    // An invalid or null default starts the entry empty, and Enter then turns the empty entry into
    // "0".
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return modTouchInput::NumberText(value.toDouble());
    // Integers are written without group separators, so the entry holds only digits and a sign, as
    // the keys themselves would type them.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toLongLong());
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toULongLong());
    }
    default:
        // Any other type falls back to its own text conversion, which is not localised; a type
        // with no text conversion starts empty.
        return value.canConvert<QString>() ? value.toString() : QString();
    }
}

// Halves go to the even neighbour (the default rounding mode); a number that does not fit gives 0
// rather than a wrapped-around one.
qint32 toLong(double value)
{
    const double rounded = std::nearbyint(value);
    // The range check comes before the cast because converting an out-of-range double to qint32 is
    // undefined. Example: 2.5 rounds to 2 and 3.5 to 4; 3e9 is above 2147483647 and gives 0.
    if (rounded < double(std::numeric_limits<qint32>::min()) ||
        rounded > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(rounded);
}

} // namespace

FormKeypad::FormKeypad(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKeypad"));
    setModal(true);
    // The keys must exist first, because the captions, the font and the layout below all use them.
    createControls();

    modUtilities::ApplyFormFont(this);
    setWindowTitle(modStringRes::LoadText(TextCaption));
    m_cmdEnter->setText(modStringRes::LoadText(TextEnter));
    m_cmdClear->setText(modStringRes::LoadText(TextClear));
    m_cmdDelete->setText(modStringRes::LoadText(TextDelete));
    m_cmdCancel->setText(modStringRes::LoadText(TextCancel));
    // periodPressed and keyPressEvent compare against this same stored character, so a tapped
    // separator and a typed one are treated alike.
    m_decimalSeparator = modUtilities::LocaleDecimalSeparator();
    m_cmdPeriod->setText(QString(m_decimalSeparator));
    m_cmdSign->setText(QStringLiteral("+/-"));
    for (int d = 0; d < 10; ++d)
        m_cmdDigit[d]->setText(QString::number(d));

    layoutControls();
}

FormKeypad::~FormKeypad() = default;

void FormKeypad::createControls()
{
    auto makeKey = [this](const QString &name) {
        auto *key = new QPushButton(this);
        key->setObjectName(name);
        // Keys are touched, not tabbed to: the keyboard stays with the keypad itself, and Enter
        // on the keyboard never presses whichever key happened to hold the focus.
        key->setFocusPolicy(Qt::NoFocus);
        key->setAutoDefault(false);
        return key;
    };
    for (int d = 0; d < 10; ++d) {
        m_cmdDigit[d] = makeKey(ControlName(QLatin1String("cmdDigit"), d));
        // d is captured by value, so each key reports its own digit.
        connect(m_cmdDigit[d], &QPushButton::clicked, this, [this, d] { digitPressed(d); });
    }
    m_cmdPeriod = makeKey(QStringLiteral("cmdPeriod"));
    m_cmdSign = makeKey(QStringLiteral("cmdSign"));
    m_cmdClear = makeKey(QStringLiteral("cmdClear"));
    m_cmdDelete = makeKey(QStringLiteral("cmdDelete"));
    m_cmdEnter = makeKey(QStringLiteral("cmdEnter"));
    m_cmdCancel = makeKey(QStringLiteral("cmdCancel"));
    connect(m_cmdPeriod, &QPushButton::clicked, this, &FormKeypad::periodPressed);
    connect(m_cmdSign, &QPushButton::clicked, this, &FormKeypad::signPressed);
    connect(m_cmdClear, &QPushButton::clicked, this, &FormKeypad::clearPressed);
    connect(m_cmdDelete, &QPushButton::clicked, this, &FormKeypad::deletePressed);
    connect(m_cmdEnter, &QPushButton::clicked, this, &FormKeypad::enterPressed);
    // Cancel takes the same reject path as Esc and the close box, so it restores the saved
    // default.
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormKeypad::reject);

    m_lblPrompt = new QLabel(this);
    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_lblPrompt->setTextFormat(Qt::PlainText);
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_fraNumber = new QFrame(this);
    m_fraNumber->setObjectName(QStringLiteral("fraNumber"));
    m_fraNumber->setFrameShape(QFrame::Panel);
    m_fraNumber->setFrameShadow(QFrame::Sunken);
    m_fraNumber->setAutoFillBackground(true);
    m_fraNumber->setBackgroundRole(QPalette::Base);

    // The number label is a child of the frame, so its placement in layoutControls is measured
    // from the frame's corner, not the dialog's.
    m_lblNumber = new QLabel(m_fraNumber);
    m_lblNumber->setObjectName(QStringLiteral("lblNumber"));
    m_lblNumber->setTextFormat(Qt::PlainText);
    m_lblNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FormKeypad::layoutControls()
{
    // The keypad is always finger-sized, whatever the calling dialog uses.
    ScreenRes screenRes;
    screenRes.InitializeForScreen();
    const int w = screenRes.CmdButtonWidth();
    const int h = screenRes.CmdButtonHeight();

    const QList<QPushButton *> keys = findChildren<QPushButton *>();
    for (QPushButton *key : keys)
        screenRes.SetCommand(key);

    // For a key width of 1200 twips, column(3) is 120 + 3 × 1320 = 4080 twips; row works the same
    // way from KeysTop.
    auto column = [w](int c) { return Margin + c * (w + KeyGap); };
    auto row = [h](int r) { return KeysTop + r * (h + KeyGap); };
    auto placeKey = [&](QPushButton *key, int c, int r) { ui::placeInTwips(key, column(c), row(r), w, h); };

    // The digits run from 7-8-9 at the top down to 0 at the bottom, with Clear, Delete and Enter
    // in the fourth column.
    placeKey(m_cmdDigit[7], 0, 0);
    placeKey(m_cmdDigit[8], 1, 0);
    placeKey(m_cmdDigit[9], 2, 0);
    placeKey(m_cmdClear, 3, 0);
    placeKey(m_cmdDigit[4], 0, 1);
    placeKey(m_cmdDigit[5], 1, 1);
    placeKey(m_cmdDigit[6], 2, 1);
    placeKey(m_cmdDelete, 3, 1);
    placeKey(m_cmdDigit[1], 0, 2);
    placeKey(m_cmdDigit[2], 1, 2);
    placeKey(m_cmdDigit[3], 2, 2);
    // Enter fills rows 2 and 3. Two key heights plus the 120-twip gap would end level with row 3,
    // so the extra 135 carries it 15 twips lower.
    ui::placeInTwips(m_cmdEnter, column(3), row(2), w, 2 * h + EnterExtraHeight);
    placeKey(m_cmdDigit[0], 0, 3);
    placeKey(m_cmdPeriod, 1, 3);
    placeKey(m_cmdSign, 2, 3);

    const int innerWidth = 4 * w + 3 * KeyGap;
    const int formWidth = innerWidth + 2 * Margin;
    const int cancelTop = row(3) + h + CancelGap;
    // Cancel is three keys wide and centred. With w = 1200, innerWidth is 5160, formWidth is 5400
    // and the left edge is (5400 − 3600) / 2 = 900.
    ui::placeInTwips(m_cmdCancel, (formWidth - 3 * w) / 2, cancelTop, 3 * w, h);

    ui::placeInTwips(m_lblPrompt, Margin, PromptTop, innerWidth, PromptHeight);
    ui::placeInTwips(m_fraNumber, Margin, NumberTop, innerWidth, NumberHeight);
    // The label starts 60 twips inside the frame and is 200 twips narrower than it, which keeps
    // right-aligned digits off the frame's edge.
    ui::placeInTwips(m_lblNumber, NumberLabelLeft, 0, innerWidth - NumberLabelInset, NumberHeight);
    screenRes.SetLabel(m_lblPrompt);
    QFont numberFont = m_lblNumber->font();
    numberFont.setPointSize(screenRes.TitleFontSize());
    m_lblNumber->setFont(numberFont);

    // The window manager adds its frame outside this client area.
    const int formHeight = cancelTop + h + Margin;
    // Twips are converted to pixels only here, and the fixed size stops the operator from resizing
    // the keypad.
    setFixedSize(ui::toPixelsX(formWidth), ui::toPixelsY(formHeight));
}

double FormKeypad::GetDouble(const QString &sPrompt, const QVariant &vDefault)
{
    return run(sPrompt, vDefault, false, false);
}

double FormKeypad::GetUnsignedDouble(const QString &sPrompt, const QVariant &vDefault)
{
    return run(sPrompt, vDefault, false, true);
}

qint32 FormKeypad::GetLong(const QString &sPrompt, const QVariant &vDefault)
{
    return toLong(run(sPrompt, vDefault, true, false));
}

qint32 FormKeypad::GetUnsignedLong(const QString &sPrompt, const QVariant &vDefault)
{
    return toLong(run(sPrompt, vDefault, true, true));
}

double FormKeypad::run(const QString &sPrompt, const QVariant &vDefault, bool noDecimal, bool noSign)
{
    m_noDecimal = noDecimal;
    m_noSign = noSign;
    // Disabling a key also blocks its keyboard shortcut, because keyPressEvent clicks only enabled
    // keys.
    m_cmdPeriod->setEnabled(!noDecimal);
    m_cmdSign->setEnabled(!noSign);
    m_lblPrompt->setText(sPrompt);
    // The default is kept so that reject can restore it whatever was typed since.
    m_savedText = defaultText(vDefault);
    setEntry(m_savedText);

    modUtilities::CenterForm(this);
    // exec returns after accept or reject. Both leave in m_entryText the text to parse: Enter puts
    // "0" in place of an empty entry, and reject puts back the default or "0".
    exec();

    bool ok = false;
    // A lone "-" does not parse, so ok is false and run returns 0.
    const double value = QLocale().toDouble(m_entryText, &ok);
    // Infinity and NaN are no numbers an operator can have meant.
    return ok && std::isfinite(value) ? value : 0.0;
}

void FormKeypad::setSecure(bool value)
{
    m_secure = value;
    // Redrawing the current entry switches the display between the masked and the plain form at
    // once.
    setEntry(m_entryText);
}

void FormKeypad::Terminate()
{
    // When the keypad is already closed, the entry stays as Enter or Cancel left it.
    if (isVisible())
        reject();
}

void FormKeypad::reject()
{
    // Esc and the window's close box cancel as the Cancel key does: the value the box had comes
    // back, never a half-typed one.
    setEntry(m_savedText.isEmpty() ? QStringLiteral("0") : m_savedText);
    QDialog::reject();
}

void FormKeypad::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // These keys act through the on-screen keys, so a disabled key stays inert from the keyboard
    // as well.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        clickIfEnabled(m_cmdEnter);
        return;
    case Qt::Key_Escape:
        clickIfEnabled(m_cmdCancel);
        return;
    case Qt::Key_Backspace:
        clickIfEnabled(m_cmdDelete);
        return;
    case Qt::Key_Delete:
        clickIfEnabled(m_cmdClear);
        return;
    default:
        break;
    }
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // For example, '7' maps to index 7 of m_cmdDigit.
            clickIfEnabled(m_cmdDigit[c.unicode() - '0']);
            return;
        }
        // Only the stored separator counts; any other separator character falls through to
        // QDialog.
        if (c == m_decimalSeparator) {
            clickIfEnabled(m_cmdPeriod);
            return;
        }
        if (c == QLatin1Char('-')) {
            clickIfEnabled(m_cmdSign);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void FormKeypad::clickIfEnabled(QPushButton *key)
{
    if (key->isEnabled())
        key->click();
}

void FormKeypad::setEntry(const QString &text)
{
    m_entryText = text;
    // In secure mode "12.5" is shown as "****", one star per character, while the real text stays
    // in m_entryText.
    m_lblNumber->setText(m_secure ? QString(text.size(), QLatin1Char('*')) : text);
}

void FormKeypad::digitPressed(int digit)
{
    // Pressing 0 on an empty entry leaves it empty, and a following 5 gives "5". After a
    // separator, "0." plus 0 gives "0.0", which is kept.
    QString text = m_entryText + QString::number(digit);
    // No leading zero: a zero alone waits for the digits that follow it.
    if (text == QLatin1String("0"))
        text.clear();
    setEntry(text);
}

void FormKeypad::periodPressed()
{
    // A second separator beeps and changes nothing, so "1.5" stays "1.5".
    if (m_entryText.contains(m_decimalSeparator)) {
        ui::beep();
        return;
    }
    setEntry(m_entryText + m_decimalSeparator);
}

// The sign toggles: "12" becomes "-12", "-12" becomes "12", and an empty entry becomes "-".
void FormKeypad::signPressed()
{
    // Only a leading minus is the sign: the minus of an exponent ("1e-05", a default the keypad
    // was opened with) stays where it is.
    if (m_entryText.startsWith(QLatin1Char('-')))
        setEntry(m_entryText.mid(1));
    else
        setEntry(QLatin1Char('-') + m_entryText);
}

void FormKeypad::deletePressed()
{
    // Delete on an empty entry does nothing.
    if (!m_entryText.isEmpty())
        setEntry(m_entryText.left(m_entryText.size() - 1));
}

void FormKeypad::clearPressed()
{
    // After Clear, pressing Enter returns 0.
    setEntry(QString());
}

void FormKeypad::enterPressed()
{
    if (m_entryText.isEmpty())
        setEntry(QStringLiteral("0"));
    accept();
}
