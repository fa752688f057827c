#pragma once

#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace host {

// Finds the controls of the agents' windows by objectName, the way a person sees them: while a
// modal window is open only its controls can be used; otherwise the wizard's, then those of any
// other visible window. Checks (expect) may look at every window, hidden ones included.
class ControlFinder
{
public:
    enum class Scope {
        Operator, // what a person can reach now
        Anywhere  // every window, for checks
    };

    // The windows searched, in order.
    static QList<QWidget *> windows(Scope scope);
    // The window itself or a widget inside it named objectName; a visible one is preferred.
    static QWidget *find(const QString &objectName, Scope scope);
    // Why a person cannot use the control now; empty when they can.
    static QString unusableReason(const QWidget *control);
    // Why find() with Scope::Operator finds nothing, for the script's error message.
    static QString notFoundReason(const QString &objectName);
    // A toolbar button's action by its key (objectName), not case-sensitive.
    static QAction *findAction(const QWidget *toolbar, const QString &key);
    // The active modal window, if any.
    static QWidget *activeModal();
};

} // namespace host
