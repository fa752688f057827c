/*
 * Filters the whole application's events and, on each Show of a top-level window, hooks wizard
 * windows and the message box by object name. A wizard's pageLoaded(int) is connected by signature
 * to wizardPageLoaded, which records the page and emits a "page <n>" line and pageLoaded. Each
 * message-box button's clicked emits a "message" line. A dynamic property marks each hooked
 * object, so that later Show events or scans never connect it twice.
 */
#include "WindowWatcher.h"

#include "platform/automation/Variant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QWidget>

namespace host {

namespace {

const char kWatchedProperty[] = "_tramiq_host_watched";
const QLatin1String kMessageBoxName("frmMessageBox");

bool markWatched(QObject *object)
{
    // True only the first time for a given object, since the property stays set; an object without
    // it reads as false.
    if (object->property(kWatchedProperty).toBool())
        return false;
    object->setProperty(kWatchedProperty, true);
    return true;
}

} // namespace

WindowWatcher::WindowWatcher(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

WindowWatcher::~WindowWatcher()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WindowWatcher::isWizardName(const QString &objectName)
{
    return objectName == QLatin1String("frmTouchScan") || objectName == QLatin1String("frmSoftScan") ||
           objectName == QLatin1String("frmUnknown");
}

QWidget *WindowWatcher::findWizard()
{
    // A visible wizard wins; otherwise the first hidden one in topLevelWidgets order is returned,
    // or null when no window has a wizard name.
    QWidget *hidden = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!isWizardName(window->objectName()))
            continue;
        if (window->isVisible())
            return window;
        if (!hidden)
            hidden = window;
    }
    return hidden;
}

void WindowWatcher::scan()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (isWizardName(window->objectName()))
            watchWizard(window);
    }
}

bool WindowWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow()) {
            if (isWizardName(widget->objectName()))
                watchWizard(widget);
            else if (widget->objectName() == kMessageBoxName)
                watchMessageBox(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowWatcher::watchWizard(QWidget *window)
{
    // Each agent creates a wizard of its own; the one met last belongs to the agent started last.
    if (m_wizard != window) {
        m_wizard = window;
        // Page numbers belong to one wizard, so switching to another window starts again at 0
        // until it loads a page.
        m_currentPage = 0;
    }
    if (!markWatched(window))
        return;
    const QMetaObject *meta = window->metaObject();
    // Looked up by signature because the wizard's class is not known here; a window without the
    // signal still becomes m_wizard and keeps its mark, so it is not retried.
    const int signalIndex = meta->indexOfSignal("pageLoaded(int)");
    const int slotIndex = metaObject()->indexOfSlot("wizardPageLoaded(int)");
    if (signalIndex < 0 || slotIndex < 0) {
        qWarning("The wizard window %s has no signal pageLoaded(int)", qPrintable(window->objectName()));
        return;
    }
    connect(window, meta->method(signalIndex), this, metaObject()->method(slotIndex));
}

void WindowWatcher::wizardPageLoaded(int iStep)
{
    // A page load from another wizard window makes that window the current one, so m_wizard and
    // m_currentPage stay in step.
    if (auto *window = qobject_cast<QWidget *>(sender()); window && window != m_wizard)
        m_wizard = window;
    m_currentPage = iStep;
    Q_EMIT line(QStringLiteral("page %1").arg(iStep));
    Q_EMIT pageLoaded(iStep);
}

void WindowWatcher::watchMessageBox(QWidget *box)
{
    // The buttons are made for each message, so each is watched on its own.
    const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->objectName().startsWith(QLatin1String("cmdButton(")) || !markWatched(button))
            continue;
        // The QPointer lets the slot drop the line once the box is gone.
        const QPointer<QWidget> guardedBox = box;
        connect(button, &QAbstractButton::clicked, this, [this, guardedBox, button] {
            if (guardedBox)
                Q_EMIT line(messageLine(guardedBox, button));
        });
    }
}

QString WindowWatcher::messageLine(const QWidget *messageBox, const QObject *button)
{
    const auto *label = messageBox->findChild<QLabel *>(QStringLiteral("lblMsg"));
    // Example: style 4 and a button whose Tag is 6 give "message 4 <title> <text> -> 6", with
    // title and text as jsonQuoted writes them; a box without a style property gives null in place
    // of the number.
    const QVariant style = messageBox->property("style");
    return QStringLiteral("message %1 %2 %3 -> %4")
        .arg(style.isValid() ? QString::number(style.toInt()) : QStringLiteral("null"),
             automation::jsonQuoted(messageBox->windowTitle()),
             automation::jsonQuoted(label ? label->text() : QString()), button->property("Tag").toString());
}

} // namespace host
