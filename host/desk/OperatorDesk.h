#pragma once

#include "ScriptLine.h"

#include "platform/automation/Variant.h"

#include <QObject>
#include <QStringList>

namespace automation {
class AutomationError;
}

namespace host {

// What a desk says to one attempt at an operator line.
struct DeskAnswer
{
    enum class Status {
        Done,    // acted on (the action runs on the desk's next event-loop turn), or checked
        Waiting, // not possible yet; text says why
        Failed   // never possible; text is the failure
    };

    Status status = Status::Done;
    QString text;
    // Waiting because this desk has nothing of the kind at all (no such control, no such
    // dialog): another desk may have it.
    bool absent = false;
    // What a check read (expect): the control's property.
    automation::Variant value;

    static DeskAnswer done(const automation::Variant &value = automation::Variant());
    static DeskAnswer waiting(const QString &reason, bool absent = false);
    static DeskAnswer failed(const QString &message);
};

// What the script's waits look at in the windows of one process.
struct DeskState
{
    bool wizardVisible = false;
    // The iStep of the page the wizard loaded last; 0 before the first page load.
    int currentPage = 0;
    bool modalOpen = false;
    // The active modal window's objectName, when one is open.
    QString modalName;
    // The objectNames of the visible top-level windows.
    QStringList visibleWindows;
    // The user-interface thread's waits, innermost last.
    QStringList waits;
};

// The scripted operator's hands and eyes on the windows of one process: the runner of a script
// asks a desk to do what a line says and polls it until it is done, so that the same runner
// drives the agents' windows in its own process (LocalDesk) or in the agents' server
// (RemoteDesk). The runner keeps the waiting, the time limits and its own messages; a desk
// answers each attempt at once and never waits.
class OperatorDesk : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The operator lines a desk plays: click, close, check, choose, tab, type, key, button,
    // item, answer, save (a full path or cancel), input, snap (a full path), and expect of a
    // control's property (which never waits). first is true on the first attempt at a line, so
    // that a line done in steps (save) starts over.
    virtual DeskAnswer attempt(const ScriptLine &line, bool first) = 0;
    virtual DeskState state() = 0;
    // Looks for the wizard window now: called right after an agent's Initialize, which creates
    // the window before it is shown.
    virtual void rescan() = 0;
    // At the end of a script: actions not yet run are dropped, and then the modal windows
    // still open are closed (after the agent has been terminated).
    virtual void cancelActions() = 0;
    virtual void closeModalWindows() = 0;

    // "error <n> (<source>): <description>", as script messages name an automation error.
    static QString describeError(const automation::AutomationError &error);

Q_SIGNALS:
    // A line for the transcript ("page <n>", "message ..."), in order with the agent's calls.
    void transcriptLine(const QString &line);
    // An action that was Done failed when it ran.
    void actionFailed(const QString &message);
};

} // namespace host
