#pragma once

#include "host/desk/ScriptLine.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

namespace automation {
class AutomationError;
}

namespace host {

class HostSession;
class OperatorDesk;
struct DeskAnswer;
struct DeskState;

// Plays a script against the host session and the agent's windows, one line per turn of the
// event loop, so that the agent's waits, the host's completions and the dialogs run between the
// lines as they would with a person. Waits and operator actions that cannot be done within the
// time limit (10 s) fail the script; so does an expect that does not hold, and an unknown
// control or member. Everything that touches the agents' windows goes through the desks: the
// first is the agents' (in this process or in the agents' server), the others hold windows of
// their own, such as the host's prompt; a line goes to the first desk that has what it names.
// At the end, or on failure, an agent still alive is terminated, windows
// left open are closed and finished() reports the exit code (0 success, 1 failure).
class ScriptRunner : public QObject
{
    Q_OBJECT
public:
    ScriptRunner(HostSession *session, const QList<OperatorDesk *> &desks, const QList<ScriptLine> &lines,
                 const QString &scriptName, QObject *parent = nullptr);
    ~ScriptRunner() override;

    // Plays the script from the next turn of the event loop.
    void start();
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    bool isFinished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }
    // The failure message written to standard error, empty on success.
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    void finished(int exitCode);

private:
    // A line that cannot go on; caught where the line's work is done and turned into the failure.
    struct LineFailure
    {
        QString message;
    };
    [[noreturn]] static void failLine(const QString &message);

    using Condition = std::function<bool()>;
    using Description = std::function<QString()>;
    using Step = std::function<void()>;

    void runLine();
    void execute(const ScriptLine &line);
    void advance();
    void fail(const QString &problem);
    void finish(int exitCode);
    void timedOut();

    // Tests ready() on each turn until it holds, then runs then(); the line's time limit applies.
    void waitUntil(Condition ready, Description describe, Step then);
    void poll(quint64 generation);
    // Runs the action on the next turn, after the script has moved on to the next line, so that
    // an action that opens a modal window or starts a wait does not hold the script up.
    void actLater(Step action);
    // The answer of the first desk that has what the line names (else the first desk's).
    DeskAnswer ask(const ScriptLine &line, bool first);
    // Whether a desk has an action answered Done that has not started yet.
    bool actionsPending() const;
    // Whether the agents' desk is in a call into another process or has an action pending.
    bool agentsBusy() const;
    // An operator line: asked of the desks on each turn until one has done it.
    void operate(const ScriptLine &line);
    // A line the desks answer at once (snap, expect of a control); fails the line unless done.
    automation::Variant check(const ScriptLine &line);
    QList<DeskState> states() const;
    // Whether a visible window of that name is open on any desk.
    bool windowOpen(const QString &name) const;
    bool modalOpen() const;

    void setValue(const ScriptLine &line);
    void writeRegistry(const ScriptLine &line);
    void deleteRegistryKey(const ScriptLine &line);
    void writeIni(const ScriptLine &line);
    void writeFile(const ScriptLine &line);
    // A path of the script: a relative one names a file of the host's workspace.
    QString workspacePath(const QString &path) const;
    // The text with "{workspace}" replaced by the workspace's path, for lines that hold paths.
    // A script value as text: a text as it stands, anything else as the transcript writes it.
    static QString valueText(const automation::Variant &value);
    QString expand(const QString &text) const;
    void startAgent(const ScriptLine &line);
    void terminateAgent();
    void callAgent(const ScriptLine &line);
    void callHost(const ScriptLine &line);
    void save(const ScriptLine &line);
    void snap(const ScriptLine &line);
    void wait(const ScriptLine &line);
    void expect(const ScriptLine &line);
    void expectControl(const ScriptLine &line);
    void expectFile(const ScriptLine &line);
    // The host value a script names as Object.Member(indices); fails the line when it cannot be read.
    automation::Variant targetValue(const QString &targetText);
    // Fails the line unless the text was found as often as the line asks (at least once when it
    // gives no count).
    void expectCount(const ScriptLine &line, qsizetype countIndex, qsizetype found, const QString &what,
                     const QString &text);

    void closeModalWindows();
    QString programInformationFile() const;
    bool postedSince(const QString &command);

    HostSession *m_session;
    QList<OperatorDesk *> m_desks;
    QList<ScriptLine> m_lines;
    QString m_scriptName;
    int m_index = 0;
    int m_timeout = 10000;
    QTimer *m_watchdog;

    Condition m_ready;
    Description m_describe;
    Step m_then;
    quint64 m_pollGeneration = 0;
    int m_pollTurns = 0;

    qsizetype m_postCursor = 0;
    bool m_started = false;
    bool m_finished = false;
    int m_exitCode = 0;
    QString m_errorString;
};

} // namespace host
