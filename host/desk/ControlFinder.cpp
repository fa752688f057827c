/*
 * Resolves object names to widgets by searching an ordered list of windows. The list is built from
 * the active modal widget, the wizard that WindowWatcher finds and the application's top-level
 * widgets. windows() fixes that order, and find() takes the first window that holds a match. The
 * reason functions turn a failed or unusable lookup into text for error messages. Toolbar actions
 * are looked up separately, by case-insensitive objectName.
 */
#include "ControlFinder.h"

#include "WindowWatcher.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace host {

namespace {

QWidget *findIn(QWidget *window, const QString &objectName)
{
    // The window itself counts as a match, so a window can be found by its own name.
    if (window->objectName() == objectName)
        return window;
    const QList<QWidget *> matches = window->findChildren<QWidget *>(objectName);
    for (QWidget *match : matches) {
        if (match->isVisible())
            return match;
    }
    // With no visible match the first hidden one is returned, so Anywhere checks can still read
    // it.
    return matches.isEmpty() ? nullptr : matches.first();
}

void appendOnce(QList<QWidget *> &list, QWidget *window)
{
    // Keeps the list free of nulls and duplicates, since the modal window or the wizard may also
    // be a top-level widget.
    if (window && !list.contains(window))
        list.append(window);
}

} // namespace

QWidget *ControlFinder::activeModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

QList<QWidget *> ControlFinder::windows(Scope scope)
{
    QList<QWidget *> result;
    QWidget *modal = activeModal();
    // Operator scope with a modal window open searches only that window, matching what a person
    // can reach.
    if (scope == Scope::Operator && modal)
        return {modal};
    appendOnce(result, modal);
    QWidget *wizard = WindowWatcher::findWizard();
    // A hidden wizard is searched only in Anywhere scope.
    if (wizard && (scope == Scope::Anywhere || wizard->isVisible()))
        appendOnce(result, wizard);
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *window : topLevels) {
        if (window->isVisible())
            appendOnce(result, window);
    }
    // Hidden top-level windows are added after every visible one, so a visible match wins.
    if (scope == Scope::Anywhere) {
        for (QWidget *window : topLevels)
            appendOnce(result, window);
    }
    return result;
}

QWidget *ControlFinder::find(const QString &objectName, Scope scope)
{
    const QList<QWidget *> searched = windows(scope);
    for (QWidget *window : searched) {
        if (QWidget *control = findIn(window, objectName))
            return control;
    }
    return nullptr;
}

QString ControlFinder::unusableReason(const QWidget *control)
{
    if (!control->isVisible())
        return QStringLiteral("%1 is not visible").arg(control->objectName());
    if (!control->isEnabled())
        return QStringLiteral("%1 is disabled").arg(control->objectName());
    return QString();
}

QString ControlFinder::notFoundReason(const QString &objectName)
{
    QWidget *modal = activeModal();
    // A control that exists elsewhere while a modal window is open is reported as blocked by the
    // modal rather than as missing.
    if (modal && find(objectName, Scope::Anywhere))
        return QStringLiteral("%1 is not in the active modal window %2")
            .arg(objectName,
                 modal->objectName().isEmpty() ? QStringLiteral("(unnamed)") : modal->objectName());
    return QStringLiteral("no control named %1").arg(objectName);
}

QAction *ControlFinder::findAction(const QWidget *toolbar, const QString &key)
{
    // Actions added to the toolbar are searched first, then any QAction child, which covers
    // actions the toolbar owns but never added.
    const QList<QAction *> actions = toolbar->actions();
    for (QAction *action : actions) {
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return action;
    }
    const QList<QAction *> children = toolbar->findChildren<QAction *>();
    for (QAction *action : children) {
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

} // namespace host
