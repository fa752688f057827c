// The operator's lines of the script: actions on controls, answers to dialogs.
#include "ScriptRunner.h"

#include "ControlFinder.h"
#include "OperatorActions.h"

#include "host/core/HostSession.h"

#include "platform/automation/AutomationError.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace host {

namespace {

// Walks every button in the box and keeps only the visible ones whose object name starts with
// "cmdButton(". Each kept button adds "tag text" to the list used in the failure message. The
// button returned is the one whose Tag property, read as a number, equals the code; a Tag that is
// not a number reads as 0. If several share the code, the last one wins; if none does, the result
// is nullptr.
QAbstractButton *messageBoxButton(QWidget *box, qint32 code, QString *buttons)
{
    const QList<QAbstractButton *> candidates = box->findChildren<QAbstractButton *>();
    QAbstractButton *found = nullptr;
    for (QAbstractButton *button : candidates) {
        // Hidden buttons neither match nor show up in the list of buttons, so a box only offers
        // what the operator could see.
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
    // A fatal check for withControl: an empty string means the control passes. inherits() goes by
    // the meta-object's class name, so subclasses of the named class pass too.
    return [className, what](QWidget *control) {
        return control->inherits(className)
                   ? QString()
                   : QStringLiteral("%1 is not %2").arg(control->objectName(), QLatin1String(what));
    };
}

} // namespace

// Tests the control on each turn through waitUntil. A control that is missing or unusable, or that
// fails the transient check, keeps the line waiting, and its reason is what a timeout reports. A
// fatal problem fails the line at once, since waiting cannot change it. Once the control is ready,
// the action runs through actLater, after the script has moved on.
void ScriptRunner::withControl(const QString &name, ControlCheck fatal, ControlCheck transient,
                               ControlAction action)
{
    // Shared so that the condition and the description, each a copy of its lambda, read and write
    // the same reason.
    auto reason = std::make_shared<QString>();
    // A QPointer, so a control deleted between the test and the action reads as null rather than
    // dangling.
    auto control = std::make_shared<QPointer<QWidget>>();
    waitUntil(
        [=] {
            QWidget *found = ControlFinder::find(name, ControlFinder::Scope::Operator);
            *control = found;
            if (!found) {
                *reason = ControlFinder::notFoundReason(name);
                return false;
            }
            *reason = ControlFinder::unusableReason(found);
            if (!reason->isEmpty())
                return false;
            // The fatal check runs only on a control that was found and is usable, so its verdict
            // is about the control itself.
            if (fatal) {
                const QString problem = fatal(found);
                if (!problem.isEmpty())
                    failLine(problem);
            }
            if (transient)
                *reason = transient(found);
            return reason->isEmpty();
        },
        [=] { return *reason; },
        [=, this] {
            // The control found on the turn the condition held; the action runs one turn later on
            // that same widget.
            const QPointer<QWidget> target = *control;
            actLater([target, name, action] {
                // The control can close or be deleted in the turn between the test and the action.
                if (!target)
                    failLine(QStringLiteral("%1 went away before it could be used").arg(name));
                action(target);
            });
        });
}

// ---- Lines -------------------------------------------------------------------------------------

void ScriptRunner::operatorAction(const ScriptLine &line)
{
    const QString &verb = line.verb;
    const QString name = line.args.at(0).text;
    if (verb == QLatin1String("click")) {
        withControl(name, nullptr, nullptr, [](QWidget *control) { OperatorActions::click(control); });
    } else if (verb == QLatin1String("close")) {
        withControl(
            name,
            [](QWidget *control) {
                return control->isWindow() ? QString()
                                           : QStringLiteral("%1 is not a window").arg(control->objectName());
            },
            nullptr, [](QWidget *window) { OperatorActions::close(window); });
    } else if (verb == QLatin1String("check")) {
        // Only the value 1 means checked; any other number, 0 or 2 alike, unchecks.
        const bool checked = line.args.at(1).value.toLong() == 1;
        withControl(
            name, [checked](QWidget *control) { return OperatorActions::checkProblem(control, checked); },
            nullptr, [checked](QWidget *control) { OperatorActions::setChecked(control, checked); });
    } else if (verb == QLatin1String("choose")) {
        const QString text = line.args.at(1).text;
        // The kind of control is fatal, but a missing item is transient, since the combo box may
        // still be filled. The action looks up the index again because the list may change in the
        // turn between the test and the action.
        withControl(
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
                    failLine(problem);
                OperatorActions::choose(control, index);
            });
    } else if (verb == QLatin1String("tab")) {
        const int tab = line.args.at(1).value.toLong();
        // A problem reported even for tab 1 is fatal. A problem with the tab asked for only keeps
        // the line waiting.
        withControl(
            name, [](QWidget *control) { return OperatorActions::tabProblem(control, 1); },
            [tab](QWidget *control) { return OperatorActions::tabProblem(control, tab); },
            [tab](QWidget *control) { OperatorActions::selectTab(control, tab); });
    } else if (verb == QLatin1String("type")) {
        const QString text = line.args.at(1).text;
        withControl(
            name, [](QWidget *control) { return OperatorActions::typeProblem(control); }, nullptr,
            [text](QWidget *control) { OperatorActions::type(control, text); });
    } else if (verb == QLatin1String("key")) {
        OperatorActions::Key key;
        QString problem;
        // The key name is parsed before any waiting, so a bad name fails the line at once instead
        // of after the time limit.
        if (!OperatorActions::parseKey(line.args.at(1).text, &key, &problem))
            failLine(problem);
        withControl(name, nullptr, nullptr,
                    [key](QWidget *control) { OperatorActions::press(control, key); });
    } else if (verb == QLatin1String("button")) {
        const QString key = line.args.at(1).text;
        // There is no fatal check: a toolbar without the button keeps the line waiting, since the
        // button may still be added. The action looks the button up again and fails the line if it
        // has gone.
        withControl(
            name, nullptr,
            [key](QWidget *toolbar) {
                const QAction *action = ControlFinder::findAction(toolbar, key);
                return action ? OperatorActions::actionProblem(action)
                              : QStringLiteral("%1 has no button %2").arg(toolbar->objectName(), key);
            },
            [key](QWidget *toolbar) {
                QAction *action = ControlFinder::findAction(toolbar, key);
                if (!action)
                    failLine(QStringLiteral("%1 has no button %2").arg(toolbar->objectName(), key));
                OperatorActions::trigger(toolbar, action);
            });
    } else if (verb == QLatin1String("item")) {
        const QString key = line.args.at(1).text;
        // A third argument makes the click a double click; its value is never read.
        const bool twice = line.args.size() == 3;
        withControl(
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
                    failLine(problem);
                if (twice)
                    OperatorActions::doubleClickRow(list, row);
                else
                    OperatorActions::clickRow(list, row);
            });
    } else {
        failLine(QStringLiteral("unknown command \"%1\"").arg(verb));
    }
}

void ScriptRunner::answer(const ScriptLine &line)
{
    // Waits until the active modal window is the message box, then picks the button whose Tag
    // matches the code. A box without that button fails the line and names the buttons it does
    // have.
    const qint32 code = line.args.at(0).value.toLong();
    waitUntil(
        [] {
            QWidget *modal = ControlFinder::activeModal();
            return modal && modal->objectName() == QLatin1String("frmMessageBox");
        },
        [] { return QStringLiteral("no message box is open"); },
        [this, code] {
            QWidget *box = ControlFinder::activeModal();
            QString buttons;
            const QPointer<QAbstractButton> button = messageBoxButton(box, code, &buttons);
            if (!button)
                failLine(QStringLiteral("the message box has no button with the code %1 (its buttons: %2)")
                             .arg(code)
                             .arg(buttons));
            // Clicking closes the modal box, so the click runs on the next turn, after the script
            // has moved on. The QPointer skips the click if the box has already gone.
            actLater([button] {
                if (button)
                    OperatorActions::click(button);
            });
        });
}

void ScriptRunner::save(const ScriptLine &line)
{
    // A word instead of a text means cancel; the word itself is not read.
    const bool cancel = line.args.at(0).kind == ScriptArgument::Kind::Word;
    // A relative path is a file of the host's workspace, which a script cannot know in advance.
    const QString path =
        cancel ? QString() : QDir(m_session->workspace()).absoluteFilePath(line.args.at(0).text);
    // Shared between the condition and the step, so the step uses the dialog the condition found.
    auto dialog = std::make_shared<QPointer<QFileDialog>>();
    waitUntil(
        [dialog] {
            *dialog = qobject_cast<QFileDialog *>(ControlFinder::activeModal());
            return !dialog->isNull();
        },
        [] { return QStringLiteral("no file dialog is open"); },
        [this, dialog, cancel, path] {
            QFileDialog *fileDialog = *dialog;
            if (cancel) {
                // Cancelling closes the dialog on a later turn, and the line ends here through
                // actLater. A dialog that closed in the meantime is not touched.
                actLater([dialog] {
                    if (*dialog)
                        (*dialog)->reject();
                });
                return;
            }
            // The name goes into the dialog's file name box as a person types it: selectFile()
            // leaves that box alone while it has the focus, which it has in a dialog for saving.
            if (auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nameBox->setText(path);
            else
                fileDialog->selectFile(path);
            // Clicks the dialog's Save or Open button when it is visible and enabled; otherwise
            // the dialog is accepted directly. Either way this happens on a queued call, on a
            // later turn.
            auto *buttons = fileDialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QPointer<QAbstractButton> accept;
            if (buttons)
                accept = buttons->button(fileDialog->acceptMode() == QFileDialog::AcceptSave
                                             ? QDialogButtonBox::Save
                                             : QDialogButtonBox::Open);
            // Pressing Save may ask whether to replace the file: that question is confirmed,
            // and the line is done when the file dialog has gone.
            QMetaObject::invokeMethod(
                this,
                [dialog, accept] {
                    if (accept && accept->isVisible() && accept->isEnabled())
                        OperatorActions::click(accept);
                    else if (QDialog *fileDialog = dialog->data())
                        fileDialog->accept();
                },
                Qt::QueuedConnection);
            // Unlike the other lines, saving holds the script until the file dialog is deleted or
            // hidden. While it stays open, a question box owned by the dialog gets a queued Yes
            // click on each turn. A second click is harmless, because the QPointer drops clicks on
            // a button that has already gone.
            waitUntil(
                [dialog] {
                    if (dialog->isNull() || !(*dialog)->isVisible())
                        return true;
                    // The replace question is a window of its own, owned by the file dialog.
                    auto *question = qobject_cast<QMessageBox *>(ControlFinder::activeModal());
                    if (question && question->parentWidget() == dialog->data()) {
                        const QPointer<QAbstractButton> yes = question->button(QMessageBox::Yes);
                        if (yes)
                            QMetaObject::invokeMethod(
                                question,
                                [yes] {
                                    if (yes)
                                        OperatorActions::click(yes);
                                },
                                Qt::QueuedConnection);
                    }
                    // Still open: the line waits, and on timeout it reports the path that was not
                    // accepted.
                    return false;
                },
                [path] { return QStringLiteral("the file dialog did not accept %1").arg(path); },
                [this] { advance(); });
        });
}

void ScriptRunner::input(const ScriptLine &line)
{
    // A word means cancel; with cancel, the text is not typed.
    const bool cancel = line.args.at(0).kind == ScriptArgument::Kind::Word;
    const QString text = line.args.at(0).text;
    waitUntil(
        [] {
            QWidget *modal = ControlFinder::activeModal();
            return modal && modal->objectName() == QLatin1String("HostPrompt");
        },
        [] { return QStringLiteral("no host prompt is open"); },
        [cancel, text, this] {
            // Held by a QPointer because the typing and the click happen a turn later, when the
            // prompt may already be closed.
            const QPointer<QWidget> prompt = ControlFinder::activeModal();
            actLater([prompt, cancel, text] {
                if (!prompt)
                    return;
                if (!cancel) {
                    // If the prompt has no txtInput box, the text is skipped without any failure.
                    if (auto *box = prompt->findChild<QWidget *>(QStringLiteral("txtInput")))
                        OperatorActions::type(box, text);
                }
                // Checked again after typing, since the prompt may have gone while the text was
                // entered.
                if (!prompt)
                    return;
                // If the prompt has no cmdOK or cmdCancel button, the prompt stays open and the
                // line does not fail.
                auto *button = prompt->findChild<QWidget *>(cancel ? QStringLiteral("cmdCancel")
                                                                   : QStringLiteral("cmdOK"));
                if (button)
                    OperatorActions::click(button);
            });
        });
}

} // namespace host
