/*
 * Carries out the operator desk's script lines against the widgets of this process. attempt()
 * dispatches on the verb; each handler either answers at once or checks that the target is present
 * and usable, then queues the real action through actLater. The answer is done, waiting (possibly
 * marked absent) or failed. Queued actions run from the event loop, are dropped if cancelActions()
 * has raised the generation since they were queued, and report problems through actionFailed. save
 * is the only multi-step verb; it keeps its progress in m_save across repeated attempts of one
 * line.
 */
#include "LocalDesk.h"

#include "ControlFinder.h"
#include "ControlProperties.h"
#include "OperatorActions.h"
#include "WindowWatcher.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/IdleWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace host {

namespace {

// The object name that an answer line requires of the active modal window before it looks for
// buttons.
const QLatin1String kMessageBoxName("frmMessageBox");

// A problem found while an action runs, reported by actionFailed().
struct ActionFailure
{
    QString message;
};

// Called only inside queued actions; the throw skips the rest of the action, and actLater turns it
// into actionFailed.
[[noreturn]] void failAction(const QString &message)
{
    throw ActionFailure{message};
}

QAbstractButton *messageBoxButton(QWidget *box, qint32 code, QString *buttons)
{
    // Only visible buttons named cmdButton(...) count; each one's Tag property is its code, and
    // all of them are listed in buttons for the error text, e.g. "1 OK, 2 Cancel". When two share
    // a code the last wins, and a Tag that is not a number reads as 0.
    const QList<QAbstractButton *> candidates = box->findChildren<QAbstractButton *>();
    QAbstractButton *found = nullptr;
    for (QAbstractButton *button : candidates) {
        if (!button->objectName().startsWith(QLatin1String("cmdButton(")) || !button->isVisible())
            continue;
        const QString tag = button->property("Tag").toString();
        *buttons +=
            (buttons->isEmpty() ? QString() : QStringLiteral(", ")) + tag + QLatin1Char(' ') + button->text();
        if (tag.toInt() == code)
            found = button;
    }
    return found;
}

// A check that the control is of the kind the action needs; a wrong kind will not change.
std::function<QString(QWidget *)> kindCheck(const char *className, const char *what)
{
    // className and what are captured as raw pointers, so they must outlive the lambda; the shown
    // callers pass string literals.
    return [className, what](QWidget *control) {
        return control->inherits(className)
                   ? QString()
                   : QStringLiteral("%1 is not %2").arg(control->objectName(), QLatin1String(what));
    };
}

// Marks an answer as absent, for when the thing the line needs does not exist anywhere.
DeskAnswer absentAnswer(DeskAnswer answer)
{
    answer.absent = true;
    return answer;
}

} // namespace

// A save line's progress: the dialog it filled in, held by QPointer so that its destruction shows
// as null, and the path, for messages.
struct LocalDesk::SaveState
{
    QPointer<QFileDialog> dialog;
    QString path;
};

LocalDesk::LocalDesk(QObject *parent)
    : OperatorDesk(parent)
    , m_watcher(new WindowWatcher(this))
{
    // The window watcher's lines are forwarded unchanged as desk transcript lines.
    connect(m_watcher, &WindowWatcher::line, this, &OperatorDesk::transcriptLine);
}

LocalDesk::~LocalDesk() = default;

void LocalDesk::rescan()
{
    m_watcher->scan();
}

DeskState LocalDesk::state()
{
    DeskState state;
    QWidget *wizard = m_watcher->wizard();
    state.wizardVisible = wizard && wizard->isVisible();
    state.currentPage = m_watcher->currentPage();
    if (QWidget *modal = ControlFinder::activeModal()) {
        state.modalOpen = true;
        state.modalName = modal->objectName();
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible())
            state.visibleWindows << window->objectName();
    }
    state.waits = ui::WaitMonitor::instance()->activeWaits();
    return state;
}

void LocalDesk::cancelActions()
{
    // Raising the generation makes every action already queued return without running; a save in
    // progress is forgotten, so the next save line starts afresh.
    ++m_generation;
    m_save.reset();
}

void LocalDesk::closeModalWindows()
{
    // At most 20 rounds, so a modal window that reopens or refuses to close cannot loop forever; a
    // dialog is rejected and any other modal widget is hidden.
    for (int guard = 0; guard < 20; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
    }
}

void LocalDesk::actLater(Action action)
{
    // The generation is captured now and compared when the action runs, so a cancelActions() in
    // between drops it.
    const quint64 generation = m_generation;
    // Queued, so attempt() has returned its answer before the action runs from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, generation, action = std::move(action)] {
            if (generation != m_generation)
                return;
            // Only AutomationError and ActionFailure are caught; anything else propagates into the
            // event loop.
            try {
                action();
            } catch (const automation::AutomationError &error) {
                // A handler let an automation error out into the event loop: a fault of the
                // program under test, which a person would have seen crash it.
                Q_EMIT actionFailed(QStringLiteral("the action raised %1").arg(describeError(error)));
            } catch (const ActionFailure &failure) {
                Q_EMIT actionFailed(failure.message);
            }
        },
        Qt::QueuedConnection);
}

DeskAnswer LocalDesk::attempt(const ScriptLine &line, bool first)
{
    // Verbs without a handler of their own go to operatorAction, which fails unknown ones.
    const QString &verb = line.verb;
    if (verb == QLatin1String("answer"))
        return answer(line);
    if (verb == QLatin1String("save"))
        return save(line, first);
    if (verb == QLatin1String("input"))
        return input(line);
    if (verb == QLatin1String("snap"))
        return snap(line);
    if (verb == QLatin1String("expect"))
        return readControl(line);
    return operatorAction(line);
}

// Checks run in a fixed order: not found waits, not visible or disabled waits, a fatal problem
// fails at once, and a transient one waits. Only when all pass is the action queued and done
// returned.
DeskAnswer LocalDesk::useControl(const QString &name, const ControlCheck &fatal,
                                 const ControlCheck &transient, ControlAction action)
{
    QWidget *found = ControlFinder::find(name, ControlFinder::Scope::Operator);
    if (!found) {
        // Absent only when the name exists in no window at all, not merely outside the reachable
        // ones.
        const bool absent = !ControlFinder::find(name, ControlFinder::Scope::Anywhere);
        return DeskAnswer::waiting(ControlFinder::notFoundReason(name), absent);
    }
    if (const QString reason = ControlFinder::unusableReason(found); !reason.isEmpty())
        return DeskAnswer::waiting(reason);
    if (fatal) {
        if (const QString problem = fatal(found); !problem.isEmpty())
            return DeskAnswer::failed(problem);
    }
    if (transient) {
        if (const QString reason = transient(found); !reason.isEmpty())
            return DeskAnswer::waiting(reason);
    }
    // A guarded pointer, so a control deleted before the queued action runs is reported instead of
    // used.
    const QPointer<QWidget> target = found;
    actLater([target, name, action = std::move(action)] {
        if (!target)
            failAction(QStringLiteral("%1 went away before it could be used").arg(name));
        action(target);
    });
    return DeskAnswer::done();
}

DeskAnswer LocalDesk::operatorAction(const ScriptLine &line)
{
    const QString &verb = line.verb;
    const QString name = line.args.value(0).text;
    if (verb == QLatin1String("click"))
        return useControl(name, nullptr, nullptr, [](QWidget *control) { OperatorActions::click(control); });
    if (verb == QLatin1String("close")) {
        return useControl(
            name,
            [](QWidget *control) {
                // close accepts only windows; any other control fails the line at once.
                return control->isWindow() ? QString()
                                           : QStringLiteral("%1 is not a window").arg(control->objectName());
            },
            nullptr, [](QWidget *window) { OperatorActions::close(window); });
    }
    if (verb == QLatin1String("check")) {
        // Only the value 1 means checked; any other number unchecks.
        const bool checked = line.args.at(1).value.toLong() == 1;
        return useControl(
            name, [checked](QWidget *control) { return OperatorActions::checkProblem(control, checked); },
            nullptr, [checked](QWidget *control) { OperatorActions::setChecked(control, checked); });
    }
    if (verb == QLatin1String("choose")) {
        const QString text = line.args.at(1).text;
        // The wrong kind of control is fatal, but a missing entry only waits, since the list may
        // still fill; the index is looked up again when the action runs because the items can
        // change in between.
        return useControl(
            name, kindCheck("QComboBox", "a combo box"),
            [text](QWidget *control) {
                QString problem;
                OperatorActions::comboIndex(control, text, &problem);
                return problem;
            },
            [text](QWidget *control) {
                QString problem;
                const int index = OperatorActions::comboIndex(control, text, &problem);
                if (index < 0)
                    failAction(problem);
                OperatorActions::choose(control, index);
            });
    }
    if (verb == QLatin1String("tab")) {
        const int tab = line.args.at(1).value.toLong();
        // The fatal check asks tabProblem about tab 1, so a problem found there fails at once,
        // while a problem with the requested tab only waits.
        return useControl(
            name, [](QWidget *control) { return OperatorActions::tabProblem(control, 1); },
            [tab](QWidget *control) { return OperatorActions::tabProblem(control, tab); },
            [tab](QWidget *control) { OperatorActions::selectTab(control, tab); });
    }
    if (verb == QLatin1String("type")) {
        const QString text = line.args.at(1).text;
        return useControl(
            name, [](QWidget *control) { return OperatorActions::typeProblem(control); }, nullptr,
            [text](QWidget *control) { OperatorActions::type(control, text); });
    }
    if (verb == QLatin1String("key")) {
        OperatorActions::Key key;
        QString problem;
        // A key text that cannot be parsed fails at once, before the control is even looked for.
        if (!OperatorActions::parseKey(line.args.at(1).text, &key, &problem))
            return DeskAnswer::failed(problem);
        return useControl(name, nullptr, nullptr,
                          [key](QWidget *control) { OperatorActions::press(control, key); });
    }
    if (verb == QLatin1String("button")) {
        const QString key = line.args.at(1).text;
        // A missing button or a problem that actionProblem reports only waits; the action is
        // looked up again when the queued step runs, and fails if it is gone by then.
        return useControl(
            name, nullptr,
            [key](QWidget *toolbar) {
                const QAction *action = ControlFinder::findAction(toolbar, key);
                return action ? OperatorActions::actionProblem(action)
                              : QStringLiteral("%1 has no button %2").arg(toolbar->objectName(), key);
            },
            [key](QWidget *toolbar) {
                QAction *action = ControlFinder::findAction(toolbar, key);
                if (!action)
                    failAction(QStringLiteral("%1 has no button %2").arg(toolbar->objectName(), key));
                OperatorActions::trigger(toolbar, action);
            });
    }
    if (verb == QLatin1String("item")) {
        const QString key = line.args.at(1).text;
        // A third argument, whatever its value, makes the click a double click.
        const bool twice = line.args.size() == 3;
        return useControl(
            name, kindCheck("QAbstractItemView", "a list"),
            [key](QWidget *list) {
                QString problem;
                OperatorActions::findRow(list, key, &problem);
                return problem;
            },
            [key, twice](QWidget *list) {
                QString problem;
                const int row = OperatorActions::findRow(list, key, &problem);
                if (row < 0)
                    failAction(problem);
                if (twice)
                    OperatorActions::doubleClickRow(list, row);
                else
                    OperatorActions::clickRow(list, row);
            });
    }
    return DeskAnswer::failed(QStringLiteral("unknown command \"%1\"").arg(verb));
}

DeskAnswer LocalDesk::answer(const ScriptLine &line)
{
    // The code of the message box button to press, compared with each button's Tag.
    const qint32 code = line.args.at(0).value.toLong();
    QWidget *box = ControlFinder::activeModal();
    // Waits, marked absent, until the active modal window is the program's message box.
    if (!box || box->objectName() != kMessageBoxName)
        return DeskAnswer::waiting(QStringLiteral("no message box is open"), true);
    QString buttons;
    const QPointer<QAbstractButton> button = messageBoxButton(box, code, &buttons);
    // A box that is open but has no button with this code fails at once, listing the buttons it
    // does have.
    if (!button)
        return DeskAnswer::failed(
            QStringLiteral("the message box has no button with the code %1 (its buttons: %2)")
                .arg(code)
                .arg(buttons));
    // If the button vanishes before the queued click, nothing happens and no failure is reported.
    actLater([button] {
        if (button)
            OperatorActions::click(button);
    });
    return DeskAnswer::done();
}

DeskAnswer LocalDesk::save(const ScriptLine &line, bool first)
{
    // first marks the first attempt of a line, so any state left from an earlier save line is
    // dropped.
    if (first)
        m_save.reset();
    if (m_save) {
        // The name has been given and Save pressed: done when the file dialog has gone.
        QFileDialog *dialog = m_save->dialog;
        // A dialog that is destroyed (null QPointer) or hidden means the save went through.
        if (!dialog || !dialog->isVisible()) {
            m_save.reset();
            return DeskAnswer::done();
        }
        // Pressing Save may ask whether to replace the file, in a window of its own owned by
        // the file dialog: that question is confirmed.
        auto *question = qobject_cast<QMessageBox *>(ControlFinder::activeModal());
        // Only a message box owned by this file dialog is answered Yes; any other modal window is
        // left alone and the line keeps waiting.
        if (question && question->parentWidget() == dialog) {
            const QPointer<QAbstractButton> yes = question->button(QMessageBox::Yes);
            if (yes)
                actLater([yes] {
                    if (yes)
                        OperatorActions::click(yes);
                });
        }
        return DeskAnswer::waiting(QStringLiteral("the file dialog did not accept %1").arg(m_save->path));
    }
    const QPointer<QFileDialog> dialog = qobject_cast<QFileDialog *>(ControlFinder::activeModal());
    if (!dialog)
        return DeskAnswer::waiting(QStringLiteral("no file dialog is open"), true);
    // A word argument, rather than a path, cancels the dialog.
    if (line.args.at(0).kind == ScriptArgument::Kind::Word) {
        actLater([dialog] {
            if (dialog)
                dialog->reject();
        });
        return DeskAnswer::done();
    }
    const QString path = line.args.at(0).text;
    // The name goes into the dialog's file name box as a person types it: selectFile() leaves
    // that box alone while it has the focus, which it has in a dialog for saving.
    if (auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        nameBox->setText(path);
    else
        dialog->selectFile(path);
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPointer<QAbstractButton> accept;
    // The Save or the Open button, according to the dialog's mode.
    if (buttons)
        accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                 : QDialogButtonBox::Open);
    // Clicks the button as a person would; if it is missing, hidden or disabled, accept() is
    // called on the dialog directly.
    actLater([dialog, accept] {
        if (accept && accept->isVisible() && accept->isEnabled())
            OperatorActions::click(accept);
        else if (QDialog *plain = dialog.data())
            plain->accept();
    });
    // Remembered, so later attempts of this line check whether the dialog has closed instead of
    // filling it in again.
    m_save = std::make_unique<SaveState>(SaveState{dialog, path});
    // Never done on the first pass, because the dialog stays open at least until the queued action
    // runs.
    return DeskAnswer::waiting(QStringLiteral("the file dialog did not accept %1").arg(path));
}

DeskAnswer LocalDesk::input(const ScriptLine &line)
{
    const QPointer<QWidget> prompt = ControlFinder::activeModal();
    // Only a modal window named HostPrompt is answered; until one opens, the line waits, marked
    // absent.
    if (!prompt || prompt->objectName() != QLatin1String("HostPrompt"))
        return DeskAnswer::waiting(QStringLiteral("no host prompt is open"), true);
    const bool cancel = line.args.at(0).kind == ScriptArgument::Kind::Word;
    const QString text = line.args.at(0).text;
    // The prompt is checked again after typing, in case it went away meanwhile, before the OK or
    // Cancel button is looked for.
    actLater([prompt, cancel, text] {
        if (!prompt)
            return;
        if (!cancel) {
            if (auto *box = prompt->findChild<QWidget *>(QStringLiteral("txtInput")))
                OperatorActions::type(box, text);
        }
        if (!prompt)
            return;
        auto *button =
            prompt->findChild<QWidget *>(cancel ? QStringLiteral("cmdCancel") : QStringLiteral("cmdOK"));
        if (button)
            OperatorActions::click(button);
    });
    return DeskAnswer::done();
}

DeskAnswer LocalDesk::snap(const ScriptLine &line)
{
    // A picture of what the operator sees: the open dialog, else the active window, or the window
    // of a named control. It lets a person look over a scenario's screens afterwards.
    const QString path = line.args.at(0).text;
    QWidget *window = nullptr;
    if (line.args.size() > 1) {
        // A named control is searched in every window, hidden ones included, and its top-level
        // window is the one grabbed.
        QWidget *control = ControlFinder::find(line.args.at(1).text, ControlFinder::Scope::Anywhere);
        if (!control)
            return absentAnswer(DeskAnswer::failed(ControlFinder::notFoundReason(line.args.at(1).text)));
        window = control->window();
    } else {
        // Without a name, the modal window is preferred over the active window.
        window = ControlFinder::activeModal();
        if (!window)
            window = QApplication::activeWindow();
    }
    if (!window)
        return absentAnswer(DeskAnswer::failed(QStringLiteral("no window to take a picture of")));
    // The target folder is created first; the picture is always saved as PNG, whatever the path's
    // extension.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !window->grab().save(path, "PNG"))
        return DeskAnswer::failed(QStringLiteral("cannot write %1").arg(path));
    return DeskAnswer::done();
}

DeskAnswer LocalDesk::readControl(const ScriptLine &line)
{
    const QString name = line.args.at(0).text;
    // expect reads from any window, hidden ones included, and never waits: a missing control fails
    // at once, marked absent.
    const QWidget *control = ControlFinder::find(name, ControlFinder::Scope::Anywhere);
    if (!control)
        return absentAnswer(DeskAnswer::failed(QStringLiteral("no control named %1").arg(name)));
    automation::Variant actual;
    QString problem;
    // The third argument is the expected value, passed so read() can choose the form of the
    // result; the comparison itself is not made here.
    if (!ControlProperties::read(control, line.args.at(1).text, line.args.at(2).value, &actual, &problem))
        return DeskAnswer::failed(problem);
    return DeskAnswer::done(actual);
}

} // namespace host
