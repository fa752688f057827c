#include "FormKeyboard.h"

#include "ControlName.h"
#include "ScreenRes.h"
#include "modStringRes.h"
#include "modUtilities.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <cmath>

namespace {

// Design of the keyboard, in twips; key sizes come from ScreenRes.
constexpr int FirstRowLeft = 180;
constexpr int PromptTop = 120;
constexpr int PromptHeight = 480;
constexpr int TextTop = 660;
constexpr int KeysBelowText = 360;
constexpr int KeysPerRow = 13;

constexpr qint32 TextCaption = 110039;
constexpr qint32 TextEnter = 110036;
constexpr qint32 TextCancel = 110005;
constexpr qint32 TextShift = 110040;
constexpr qint32 TextDelete = 110041;

const char *const TagProperty = "tag";

const QLatin1String TagShift("SHIFT");
const QLatin1String TagEnter("ENTER");
const QLatin1String TagCancel("CANCEL");
const QLatin1String TagSpace("SPACE");
const QLatin1String TagDelete("DELETE");

// The character keys row by row, as the tags that say what each key types: the first character
// without Shift, the second (or the upper case of a single letter) with it.
const std::array<QStringList, 4> KeyRows = {{
    {QStringLiteral("1!"), QStringLiteral("2@"), QStringLiteral("3#"), QStringLiteral("4$"),
     QStringLiteral("5%"), QStringLiteral("6^"), QStringLiteral("7&"), QStringLiteral("8*"),
     QStringLiteral("9("), QStringLiteral("0)"), QStringLiteral("-_"), QStringLiteral("=+"),
     QStringLiteral("\\|")},
    {QStringLiteral("Q"), QStringLiteral("W"), QStringLiteral("E"), QStringLiteral("R"), QStringLiteral("T"),
     QStringLiteral("Y"), QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("O"), QStringLiteral("P"),
     QStringLiteral("[{"), QStringLiteral("]}")},
    {QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("G"),
     QStringLiteral("H"), QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("L"), QStringLiteral(";:"),
     QStringLiteral("'\"")},
    {QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("V"), QStringLiteral("B"),
     QStringLiteral("N"), QStringLiteral("M"), QStringLiteral(",<"), QStringLiteral(".>"),
     QStringLiteral("/?")},
}};

int roundToInt(double value)
{
    return int(std::nearbyint(value));
}

// A button takes "&" for the mark of its access key; the key must show the character itself.
QString keyCharacter(QChar c)
{
    return c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c);
}

// A two-character key shows both characters, the shifted one below.
QString keyCaption(const QString &tag)
{
    if (tag.size() == 2)
        return keyCharacter(tag.at(0)) + QLatin1Char('\n') + keyCharacter(tag.at(1));
    return keyCharacter(tag.at(0));
}

} // namespace

FormKeyboard::FormKeyboard(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKeyboard"));
    setModal(true);

    m_lblPrompt = new QLabel(this);
    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_lblPrompt->setTextFormat(Qt::PlainText);
    m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    m_txtText = new QLineEdit(this);
    m_txtText->setObjectName(QStringLiteral("txtText"));

    createKeys();

    modUtilities::ApplyFormFont(this);
    setWindowTitle(modStringRes::LoadText(TextCaption));
    m_cmdShift[0]->setText(modStringRes::LoadText(TextShift));
    m_cmdShift[1]->setText(modStringRes::LoadText(TextShift));
    m_cmdEnter->setText(modStringRes::LoadText(TextEnter));
    m_cmdCancel->setText(modStringRes::LoadText(TextCancel));
    m_cmdDelete->setText(modStringRes::LoadText(TextDelete));
    m_cmdSpace->setText(QStringLiteral(" "));

    layoutKeys();
}

FormKeyboard::~FormKeyboard() = default;

QPushButton *FormKeyboard::addKey(const QString &tag, const QString &caption)
{
    auto *key = new QPushButton(caption, this);
    key->setProperty(TagProperty, tag);
    // The keys are touched: the keyboard focus stays in the text box, so the caret and a
    // physical keyboard keep working there.
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    connect(key, &QPushButton::clicked, this, [this, key] { keyPressed(key); });
    return key;
}

void FormKeyboard::createKeys()
{
    for (const QStringList &row : KeyRows) {
        for (const QString &tag : row) {
            QPushButton *key = addKey(tag, keyCaption(tag));
            m_cmdKey.append(key);
            key->setObjectName(ControlName(QLatin1String("cmdKey"), int(m_cmdKey.size())));
        }
    }
    for (int i = 0; i < 2; ++i) {
        m_cmdShift[i] = addKey(TagShift, QString());
        m_cmdShift[i]->setObjectName(ControlName(QLatin1String("cmdShift"), i + 1));
    }
    m_cmdEnter = addKey(TagEnter, QString());
    m_cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    m_cmdEnter->setDefault(true);
    m_cmdCancel = addKey(TagCancel, QString());
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdSpace = addKey(TagSpace, QString());
    m_cmdSpace->setObjectName(QStringLiteral("cmdSpace"));
    m_cmdDelete = addKey(TagDelete, QString());
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
}

void FormKeyboard::layoutKeys()
{
    // The keyboard is always finger-sized, whatever the calling dialog uses.
    ScreenRes screenRes;
    screenRes.InitializeForScreen();
    const int w = screenRes.CmdButtonWidth();
    const int h = screenRes.CmdButtonHeight();
    const double px = ui::twipsPerPixelX();
    const double py = ui::twipsPerPixelY();

    // Whole pixels, so that every key of a row comes out the same size on the screen.
    m_keyWidth = roundToInt(roundToInt(0.7 * w / px) * px);
    m_keyHeight = roundToInt(roundToInt(0.9 * h / py) * py);
    m_rowPitch = roundToInt(roundToInt(h / py) * py);

    m_rowLeft[0] = FirstRowLeft;
    m_rowLeft[1] = m_rowLeft[0] + roundToInt(w / 4.0);
    m_rowLeft[2] = m_rowLeft[1] + roundToInt(w / 8.0);
    m_rowLeft[3] = m_rowLeft[2] + roundToInt(w / 4.0);
    m_rowLeft[4] = m_rowLeft[3];

    const int rowWidth = KeysPerRow * m_keyWidth;
    const int rightEdge = m_rowLeft[0] + rowWidth;
    ui::placeInTwips(m_lblPrompt, m_rowLeft[0], PromptTop, rowWidth, PromptHeight);
    ui::placeInTwips(m_txtText, m_rowLeft[0], TextTop, rowWidth, h);
    screenRes.SetLabel(m_lblPrompt);
    screenRes.SetLabel(m_txtText);
    m_keysTop = TextTop + h + KeysBelowText;

    QFont keyFont = font();
    keyFont.setPointSize(screenRes.CmdButtonFontSize());
    int index = 0;
    for (int r = 0; r < int(KeyRows.size()); ++r) {
        for (int c = 0; c < KeyRows[r].size(); ++c) {
            QPushButton *key = m_cmdKey.at(index++);
            key->setFont(keyFont);
            placeKey(key, m_rowLeft[r] + c * m_keyWidth, m_keysTop + r * h, m_keyWidth);
        }
    }

    const int row3 = m_keysTop + 2 * h;
    const int row4 = m_keysTop + 3 * h;
    const int row5 = m_keysTop + 4 * h;
    placeKey(m_cmdShift[0], m_rowLeft[0], row4, m_rowLeft[3] - m_rowLeft[0]);
    const int shift2Left = m_rowLeft[3] + 10 * m_keyWidth;
    placeKey(m_cmdShift[1], shift2Left, row4, rightEdge - shift2Left);
    const int enterLeft = m_rowLeft[2] + 11 * m_keyWidth;
    placeKey(m_cmdEnter, enterLeft, row3, rightEdge - enterLeft);
    placeKey(m_cmdCancel, m_rowLeft[4], row5, 2 * m_keyWidth);
    placeKey(m_cmdSpace, m_rowLeft[4] + 2 * m_keyWidth, row5, 6 * m_keyWidth);
    placeKey(m_cmdDelete, m_rowLeft[4] + 8 * m_keyWidth, row5, 2 * m_keyWidth);
    for (QPushButton *key : {m_cmdShift[0], m_cmdShift[1], m_cmdEnter, m_cmdCancel, m_cmdSpace, m_cmdDelete})
        key->setFont(keyFont);

    // The window manager adds its frame outside this client area.
    setFixedSize(ui::toPixelsX(2 * m_rowLeft[0] + rowWidth), ui::toPixelsY(m_keysTop + 5 * m_rowPitch));
}

void FormKeyboard::placeKey(QPushButton *key, int left, int top, int width)
{
    ui::placeInTwips(key, left, top, width, m_keyHeight);
}

QString FormKeyboard::InputString(const QString &sPrompt, const QString &sInitial)
{
    m_lblPrompt->setText(sPrompt);
    m_txtText->setText(sInitial);
    m_enteredText.clear();
    m_cancelled = true;
    setShift(false);

    modUtilities::CenterForm(this);
    exec();
    return m_cancelled ? sInitial : m_enteredText;
}

void FormKeyboard::reject()
{
    // Esc and the window's close box cancel as the Cancel key does.
    m_enteredText.clear();
    m_cancelled = true;
    QDialog::reject();
}

void FormKeyboard::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // A dialog that opens gives the first box the focus as the Tab key would, which selects all
    // of its text; the operator goes on typing at the end of the text instead.
    if (visible)
        finishKey();
}

void FormKeyboard::keyPressed(QPushButton *key)
{
    const QString tag = key->property(TagProperty).toString();
    if (tag == TagShift) {
        setShift(!m_shiftOn);
    } else if (tag == TagSpace) {
        m_txtText->end(false);
        m_txtText->insert(QStringLiteral(" "));
    } else if (tag == TagDelete) {
        m_txtText->end(false);
        m_txtText->backspace();
    } else if (tag == TagEnter) {
        m_enteredText = m_txtText->text();
        m_cancelled = false;
        accept();
        return;
    } else if (tag == TagCancel) {
        reject();
        return;
    } else if (!tag.isEmpty()) {
        QString typed;
        if (!m_shiftOn)
            typed = tag.left(1).toLower();
        else if (tag.size() == 2)
            typed = tag.mid(1, 1);
        else
            typed = tag.left(1).toUpper();
        m_txtText->end(false);
        m_txtText->insert(typed);
    }
    finishKey();
}

void FormKeyboard::setShift(bool on)
{
    m_shiftOn = on;
    for (QPushButton *key : m_cmdShift) {
        QFont font = key->font();
        font.setBold(on);
        key->setFont(font);
    }
}

void FormKeyboard::finishKey()
{
    m_txtText->end(false);
    m_txtText->setFocus();
}
