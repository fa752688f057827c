/*
 * Runs parsed script lines one at a time on the Qt event loop against a host session and its
 * operator desks. runLine starts each line through execute. A handler either finishes at once and
 * calls advance, or hands a condition and a continuation to waitUntil, which poll re-tests on
 * later turns until it holds. A single-shot watchdog, restarted for every line, fails the run when
 * a line outlasts m_timeout. failLine throws LineFailure, which runLine, poll and actLater turn
 * into fail; fail reports to stderr and finishes with exit code 1. m_pollGeneration makes polls
 * queued for an earlier line or wait return without effect.
 */
#include "ScriptRunner.h"

#include "ScriptParser.h"

#include "host/desk/ControlProperties.h"
#include "host/desk/OperatorDesk.h"

#include "host/core/Context.h"
#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "bus/Endpoint.h"
#include "bus/RemoteDispatch.h"

#include "platform/automation/AutomationError.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace host {

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::Variant;

namespace {

// A member entry is the name, optionally followed by a blank and more text; only entries ending in
// "[put]" accept a put. For example, "Title [put]" matches a put of title but not a get, and
// "Title" matches a get or call of TITLE but not a put.
bool hasMember(const QStringList &members, const QString &member, CallKind kind)
{
    // Automation lets a method be read as a property and the other way round; a put needs a put.
    for (const QString &entry : members) {
        const qsizetype blank = entry.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? entry : entry.left(blank);
        if (name.compare(member, Qt::CaseInsensitive) != 0)
            continue;
        const bool isPut = entry.endsWith(QLatin1String("[put]"));
        if ((kind == CallKind::PropertyPut) == isPut)
            return true;
    }
    return false;
}

// Collects the parsed values of the arguments from index first on; a first at or past the end
// gives empty Args. For "call Foo 1 2" and first 1 the result is [1, 2].
Args valuesFrom(const ScriptLine &line, int first)
{
    Args args;
    for (int i = first; i < line.args.size(); ++i)
        args.append(line.args.at(i).value);
    return args;
}

// Compared with DeskState::modalName when a script waits for a message box.
const QLatin1String kMessageBoxName("frmMessageBox");

} // namespace

// Never returns, so the code after a failLine call runs only when its check passed; the throw is
// caught in runLine, poll or actLater.
void ScriptRunner::failLine(const QString &message)
{
    throw LineFailure{message};
}

// The watchdog is owned by this object; an actionFailed from any desk ends the run through fail.
ScriptRunner::ScriptRunner(HostSession *session, const QList<OperatorDesk *> &desks,
                           const QList<ScriptLine> &lines, const QString &scriptName, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_desks(desks)
    , m_lines(lines)
    , m_scriptName(scriptName)
    , m_watchdog(new QTimer(this))
{
    m_watchdog->setSingleShot(true);
    m_watchdog->setTimerType(Qt::PreciseTimer);
    connect(m_watchdog, &QTimer::timeout, this, &ScriptRunner::timedOut);
    // The runner reads the first desk's state as the agents' state, so at least one desk is
    // required.
    Q_ASSERT(!m_desks.isEmpty());
    for (OperatorDesk *desk : std::as_const(m_desks))
        connect(desk, &OperatorDesk::actionFailed, this, &ScriptRunner::fail);
}

ScriptRunner::~ScriptRunner() = default;

// Repeated calls do nothing; the first line runs on a later turn, so finished is never emitted
// from inside start.
void ScriptRunner::start()
{
    if (m_started)
        return;
    m_started = true;
    QMetaObject::invokeMethod(this, &ScriptRunner::runLine, Qt::QueuedConnection);
}

void ScriptRunner::runLine()
{
    // A queued runLine can still arrive after the run has ended.
    if (m_finished)
        return;
    // Every line has run: the run ends successfully with exit code 0.
    if (m_index >= m_lines.size()) {
        finish(0);
        return;
    }
    // Clears any wait left by the previous line, and restarts the watchdog so the time limit also
    // covers waiting for the agents.
    m_ready = nullptr;
    m_then = nullptr;
    m_describe = nullptr;
    m_watchdog->start(m_timeout);
    // With the agents in another process a line waits until they are not in a call into this
    // host: in one process it could only run between such calls.
    if (agentsBusy()) {
        waitUntil([this] { return !agentsBusy(); },
                  [] { return QStringLiteral("the agents are still in a call into the host"); },
                  [this] { execute(m_lines.at(m_index)); });
        return;
    }
    // Only failures thrown while execute runs synchronously land here; those from a later
    // continuation are caught in poll or actLater.
    try {
        execute(m_lines.at(m_index));
    } catch (const LineFailure &failure) {
        fail(failure.message);
    }
}

bool ScriptRunner::agentsBusy() const
{
    // Only the first desk is asked, since it is the one that carries the agents.
    const DeskState state = m_desks.constFirst()->state();
    return state.busy || state.actionsPending > 0;
}

// Ends the current line: the watchdog stops, the pending wait is dropped and the generation bump
// makes a queued poll of this line stale. The next line runs on a later turn, never nested inside
// the current one.
void ScriptRunner::advance()
{
    if (m_finished)
        return;
    m_watchdog->stop();
    m_ready = nullptr;
    m_then = nullptr;
    m_describe = nullptr;
    ++m_pollGeneration;
    ++m_index;
    QMetaObject::invokeMethod(this, &ScriptRunner::runLine, Qt::QueuedConnection);
}

void ScriptRunner::fail(const QString &problem)
{
    // Only the first problem of a run is reported; anything after finish is ignored.
    if (m_finished)
        return;
    // When the index is past the last line, for example when a desk's action fails after the
    // script ended, the message has no line part.
    const ScriptLine *line = m_index < m_lines.size() ? &m_lines.at(m_index) : nullptr;
    m_errorString = line ? QStringLiteral("%1:%2: %3\n    %2 | %4")
                               .arg(m_scriptName)
                               .arg(line->number)
                               .arg(problem, line->text)
                         : QStringLiteral("%1: %2").arg(m_scriptName, problem);
    // Standard output is flushed first, so output already written appears before the error when
    // both streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", qPrintable(m_errorString));
    std::fflush(stderr);
    finish(1);
}

void ScriptRunner::timedOut()
{
    // The description comes from the condition being waited on; without a wait the generic text is
    // used. A m_timeout of 5000 ms is shown as "5 s".
    const QString what = m_describe ? m_describe() : QStringLiteral("the line has not finished");
    fail(QStringLiteral("not done within %1 s: %2").arg(m_timeout / 1000.0).arg(what));
}

void ScriptRunner::finish(int exitCode)
{
    // Runs once: fail and the last runLine both end here.
    if (m_finished)
        return;
    m_finished = true;
    m_exitCode = exitCode;
    m_watchdog->stop();
    // Makes any poll still queued return without running its condition.
    ++m_pollGeneration;
    // Desk actions are cancelled before the agent is terminated, so no queued operator action runs
    // against the ending session.
    for (OperatorDesk *desk : std::as_const(m_desks))
        desk->cancelActions();
    // As a host does at the end of a job: the agent still alive is terminated, which ends every
    // wait it is in; windows left open are closed so that nothing holds the program up.
    if (m_session->agent()) {
        try {
            m_session->terminateAgent();
        } catch (const AutomationError &error) {
            // The run is already ending, so an error from termination is only recorded in the
            // transcript.
            m_session->transcript()->add(Transcript::errorLine(error));
        }
    }
    closeModalWindows();
    Q_EMIT finished(exitCode);
}

void ScriptRunner::closeModalWindows()
{
    for (OperatorDesk *desk : std::as_const(m_desks))
        desk->closeModalWindows();
}

// ---- Waiting and acting ------------------------------------------------------------------------

void ScriptRunner::waitUntil(Condition ready, Description describe, Step then)
{
    // Installs one wait for the current line; a second waitUntil replaces the first one's
    // condition, description and continuation.
    m_ready = std::move(ready);
    m_describe = std::move(describe);
    m_then = std::move(then);
    m_pollTurns = 0;
    // A new generation makes any poll still queued for an earlier wait stale.
    const quint64 generation = ++m_pollGeneration;
    QMetaObject::invokeMethod(
        this, [this, generation] { poll(generation); }, Qt::QueuedConnection);
}

void ScriptRunner::poll(quint64 generation)
{
    // Stale or cancelled polls stop here, so only the newest wait keeps polling.
    if (m_finished || generation != m_pollGeneration || !m_ready)
        return;
    try {
        if (!m_ready()) {
            // The first turns follow each other at once; a longer wait (a delayed completion)
            // is tested every few milliseconds instead of keeping a processor busy.
            const int interval = m_pollTurns++ < 20 ? 0 : 5;
            QTimer::singleShot(interval, Qt::PreciseTimer, this, [this, generation] { poll(generation); });
            return;
        }
        // The continuation is taken out and the fields cleared before it runs, because it may call
        // waitUntil again (operate's continuation does); clearing afterwards would erase that new
        // wait.
        const Step then = std::move(m_then);
        m_ready = nullptr;
        m_then = nullptr;
        then();
    } catch (const LineFailure &failure) {
        fail(failure.message);
    }
}

void ScriptRunner::actLater(Step action)
{
    // The line counts as done before its action runs, so the watchdog does not cover the action
    // and the next line is already queued behind it.
    QMetaObject::invokeMethod(
        this,
        [this, action = std::move(action)] {
            if (m_finished)
                return;
            // A later runLine is queued here, but the action itself still runs in this turn.
            advance();
            try {
                action();
            } catch (const AutomationError &error) {
                // A handler let an automation error out into the event loop: a fault of the
                // program under test, which a person would have seen crash it.
                fail(QStringLiteral("the action raised %1").arg(OperatorDesk::describeError(error)));
            } catch (const LineFailure &failure) {
                fail(failure.message);
            }
        },
        Qt::QueuedConnection);
}

void ScriptRunner::execute(const ScriptLine &line)
{
    // Verbs not listed here are commands for the desks and go to operate; hold, release and list
    // complete immediately.
    const QString &verb = line.verb;
    if (verb == QLatin1String("set"))
        setValue(line);
    else if (verb == QLatin1String("reg"))
        writeRegistry(line);
    else if (verb == QLatin1String("unreg"))
        deleteRegistryKey(line);
    else if (verb == QLatin1String("ini"))
        writeIni(line);
    else if (verb == QLatin1String("file"))
        writeFile(line);
    else if (verb == QLatin1String("snap"))
        snap(line);
    else if (verb == QLatin1String("start"))
        startAgent(line);
    else if (verb == QLatin1String("terminate"))
        terminateAgent();
    else if (verb == QLatin1String("call") || verb == QLatin1String("get") || verb == QLatin1String("put"))
        callAgent(line);
    else if (verb == QLatin1String("hostcall"))
        callHost(line);
    else if (verb == QLatin1String("hold")) {
        m_session->hold();
        advance();
    } else if (verb == QLatin1String("release")) {
        m_session->release();
        advance();
    } else if (verb == QLatin1String("save"))
        save(line);
    else if (verb == QLatin1String("wait"))
        wait(line);
    else if (verb == QLatin1String("list")) {
        // The first argument is taken as a number and the second as its text, both passed to the
        // session as they stand.
        m_session->planCommandRecord(line.args.at(0).value.toLong(), line.args.at(1).text);
        advance();
    } else if (verb == QLatin1String("expect"))
        expect(line);
    else
        operate(line);
}

void ScriptRunner::setValue(const ScriptLine &line)
{
    // The first argument's text is parsed again into object, member and indices; a malformed
    // target fails the line before anything is set.
    ScriptParser::Target target;
    QString problem;
    if (!ScriptParser::parseTarget(line.args.at(0).text, &target, &problem))
        failLine(problem);
    try {
        m_session->setValue(target.object, target.member, target.indices, line.args.at(1).value);
    } catch (const AutomationError &error) {
        failLine(QStringLiteral("cannot set %1: %2")
                     .arg(line.args.at(0).text, OperatorDesk::describeError(error)));
    }
    advance();
}

void ScriptRunner::writeRegistry(const ScriptLine &line)
{
    const QString keyPath = line.args.at(0).text;
    // The key under LocalMachine is created or opened; it is closed only when that succeeded. The
    // value is written as UTF-8 text made by valueText.
    registry::Key key = 0;
    registry::Status status = registry::createKey(registry::LocalMachine, keyPath, &key);
    if (status == registry::Success) {
        status = registry::setValue(key, line.args.at(1).text, valueText(line.args.at(2).value).toUtf8());
        registry::closeKey(key);
    }
    // The status and the store's path are both put into the message to identify which store
    // refused.
    if (status != registry::Success)
        failLine(QStringLiteral("cannot write the registry value (status %1, store %2)")
                     .arg(status)
                     .arg(registry::storePath()));
    advance();
}

namespace {

// Deletes the key below the hive with every key below it (the store deletes only keys without
// subkeys).
registry::Status deleteTree(const QString &path)
{
    // A key that cannot be opened returns openKey's status unchanged, which lets the caller tell a
    // missing key apart.
    registry::Key key = 0;
    registry::Status status = registry::openKey(registry::LocalMachine, path, &key);
    if (status != registry::Success)
        return status;
    // Child names are collected and the key closed before any child is deleted; each child is then
    // removed depth-first, and the first failing child stops the whole deletion.
    QStringList children;
    QString name;
    for (quint32 i = 0; registry::enumKey(key, i, &name, 1024) == registry::Success; ++i)
        children.append(name);
    registry::closeKey(key);
    for (const QString &child : std::as_const(children)) {
        status = deleteTree(path + QLatin1Char('\\') + child);
        if (status != registry::Success)
            return status;
    }
    return registry::deleteKey(registry::LocalMachine, path);
}

} // namespace

void ScriptRunner::deleteRegistryKey(const ScriptLine &line)
{
    const QString keyPath = line.args.at(0).text;
    const registry::Status status = deleteTree(keyPath);
    // A missing key is reported separately from other store errors.
    if (status == registry::FileNotFound)
        failLine(QStringLiteral("the registry has no key %1").arg(keyPath));
    else if (status != registry::Success)
        failLine(QStringLiteral("cannot delete the registry key (status %1, store %2)")
                     .arg(status)
                     .arg(registry::storePath()));
    advance();
}

QString ScriptRunner::programInformationFile() const
{
    const QString file = m_session->context()->programInformationFile();
    // An empty path from the context fails the line; the caller never sees it.
    if (file.isEmpty())
        failLine(QStringLiteral("the context has no program information file"));
    return file;
}

void ScriptRunner::writeIni(const ScriptLine &line)
{
    const QString file = programInformationFile();
    // The first two arguments are passed as their texts and the third as valueText of its value.
    if (!profile::writeString(file, line.args.at(0).text, line.args.at(1).text,
                              valueText(line.args.at(2).value)))
        failLine(QStringLiteral("cannot write %1").arg(file));
    advance();
}

QString ScriptRunner::valueText(const Variant &value)
{
    // A string is written as its bare text; any other value is written as Transcript::format shows
    // it.
    return value.isString() ? value.toString() : Transcript::format(value);
}

QString ScriptRunner::expand(const QString &text) const
{
    QString expanded = text;
    // Only the placeholder {workspace} is replaced, at every place it occurs.
    return expanded.replace(QLatin1String("{workspace}"), m_session->workspace());
}

QString ScriptRunner::workspacePath(const QString &path) const
{
    // A relative path is taken below the workspace and ".." parts are collapsed, while an absolute
    // path stays as given; with workspace /w, "out/../a.txt" becomes /w/a.txt. An empty path stays
    // empty.
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir(m_session->workspace()).absoluteFilePath(path));
}

void ScriptRunner::writeFile(const ScriptLine &line)
{
    const QString path = workspacePath(line.args.at(0).text);
    QFile file(path);
    // Missing parent directories are created first; an existing file is truncated, and the text is
    // written as UTF-8.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(line.args.at(1).text.toUtf8()) < 0 || !file.flush())
        failLine(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    advance();
}

void ScriptRunner::save(const ScriptLine &line)
{
    // A relative path is a file of the host's workspace, which a script cannot know in advance.
    ScriptLine resolved = line;
    // Only a quoted text is resolved against the workspace; a bare word is handed to the desks
    // unchanged.
    if (line.args.at(0).kind != ScriptArgument::Kind::Word)
        resolved.args[0].text = QDir(m_session->workspace()).absoluteFilePath(line.args.at(0).text);
    operate(resolved);
}

void ScriptRunner::snap(const ScriptLine &line)
{
    // A picture of what the operator sees, written by the desk that shows it.
    ScriptLine resolved = line;
    // Unlike save, the path is always resolved and cleaned through workspacePath.
    resolved.args[0].text = workspacePath(line.args.at(0).text);
    // The desks are asked once with no waiting; a desk that does not answer Done fails the line.
    check(resolved);
    advance();
}

void ScriptRunner::startAgent(const ScriptLine &line)
{
    const QString progId = line.args.at(0).text;
    // The command line is optional; without it an empty string is passed.
    const QString commandLine = line.args.size() > 1 ? line.args.at(1).text : QString();
    try {
        m_session->startAgent(progId, commandLine);
    } catch (const AutomationError &error) {
        // With no agent, creation itself failed and the line fails; with an agent, the error came
        // after creation and is recorded while the run goes on.
        if (!m_session->agent())
            failLine(QStringLiteral("cannot create %1: %2").arg(progId, OperatorDesk::describeError(error)));
        // Initialize itself raised: the host sees the error, as a script may want to show.
        m_session->transcript()->add(Transcript::errorLine(error));
    }
    // The run can end while the agent starts, and then nothing more is done for this line.
    if (m_finished)
        return;
    // The wizard window is created inside Initialize; its first page comes later.
    for (OperatorDesk *desk : std::as_const(m_desks))
        desk->rescan();
    advance();
}

void ScriptRunner::terminateAgent()
{
    // Terminating with no agent is a script error, not a no-op.
    if (!m_session->agent())
        failLine(QStringLiteral("no agent is running"));
    try {
        m_session->terminateAgent();
    } catch (const AutomationError &error) {
        // An error raised during termination is only recorded; the line still succeeds.
        m_session->transcript()->add(Transcript::errorLine(error));
    }
    advance();
}

void ScriptRunner::callAgent(const ScriptLine &line)
{
    const automation::DispatchPtr agent = m_session->agent();
    if (!agent)
        failLine(QStringLiteral("no agent is running (start one first)"));
    const QString member = line.args.at(0).text;
    // call invokes a method, get reads a property and put writes one.
    const CallKind kind = line.verb == QLatin1String("call")  ? CallKind::Method
                          : line.verb == QLatin1String("get") ? CallKind::PropertyGet
                                                              : CallKind::PropertyPut;
    // The member is checked against the agent's own list first, so a misspelled name fails the
    // line instead of being recorded as a call error.
    if (!hasMember(agent->memberList(), member, kind))
        failLine(QStringLiteral("%1 has no %2 %3")
                     .arg(m_session->agentProgId(),
                          kind == CallKind::PropertyPut ? QStringLiteral("property to put")
                                                        : QStringLiteral("member"),
                          member));
    // The values as written; each invocation works on a copy, so the agent can write back into the
    // arguments without changing before.
    const Args before = valuesFrom(line, 1);
    const auto report = [this, kind, before](const Variant &result, const Args &args,
                                             std::exception_ptr error) {
        if (m_finished)
            return;
        // A failed call is recorded in the transcript but does not fail the line; only
        // AutomationError reaches here, since invoke passes nothing else.
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const AutomationError &automationError) {
                m_session->transcript()->add(Transcript::errorLine(automationError));
            }
            return;
        }
        if (kind == CallKind::PropertyPut)
            return;
        // Arguments are compared in their formatted text: if the agent turned an argument 1 into
        // 2, the result line carries the new arguments, and otherwise it carries empty Args.
        const bool wroteBack = Transcript::format(Variant(args)) != Transcript::format(Variant(before));
        m_session->transcript()->add(Transcript::resultLine(result, wroteBack ? args : Args()));
    };
    const auto invoke = [agent, member, kind, before, report] {
        Args args = before;
        try {
            const Variant result = agent->invoke(member, kind, args);
            report(result, args, nullptr);
        } catch (const AutomationError &) {
            report(Variant(), args, std::current_exception());
        }
    };
    // For a remote agent the line advances at once and the answer is reported whenever it arrives,
    // guarded by m_finished; any other agent is called on a later turn through actLater.
    if (line.async) {
        // An agent in another process answers when it answers; the line's result is written
        // the moment the answer comes, in order with the agent's calls into the host.
        if (auto *remote = dynamic_cast<bus::RemoteDispatch *>(agent.get())) {
            advance();
            remote->invokeAsync(member, kind, before, report);
            return;
        }
        actLater(invoke);
        return;
    }
    // A synchronous call runs fully, its result or error is recorded, and only then does the line
    // advance.
    invoke();
    advance();
}

void ScriptRunner::callHost(const ScriptLine &line)
{
    const QString object = line.args.at(0).text;
    const QString member = line.args.at(1).text;
    QStringList members;
    // Context, MLB and FMC are matched case-insensitively against their member lists; another
    // known object name passes with an empty list, which skips the member check.
    if (object.compare(QLatin1String("Context"), Qt::CaseInsensitive) == 0)
        members = m_session->context()->memberList();
    else if (object.compare(QLatin1String("MLB"), Qt::CaseInsensitive) == 0)
        members = m_session->coreData()->memberList();
    else if (object.compare(QLatin1String("FMC"), Qt::CaseInsensitive) == 0)
        members = m_session->featureObject()->memberList();
    else if (!HostSession::objectNames().contains(object, Qt::CaseInsensitive))
        failLine(QStringLiteral("no host object %1 (the objects are %2)")
                     .arg(object, HostSession::objectNames().join(QLatin1String(", "))));
    // A member list that is empty here means the object has no list to check against, so any
    // member is accepted.
    if (!members.isEmpty() && !hasMember(members, member, CallKind::Method))
        failLine(QStringLiteral("the host object %1 has no member %2").arg(object, member));
    const Args before = valuesFrom(line, 2);
    const bool async = line.async;
    const auto invoke = [this, object, member, before, async] {
        Args args = before;
        try {
            const Variant result = m_session->call(object, member, args);
            if (m_finished)
                return;
            const bool wroteBack = Transcript::format(Variant(args)) != Transcript::format(Variant(before));
            m_session->transcript()->add(Transcript::resultLine(result, wroteBack ? args : Args()));
        } catch (const AutomationError &error) {
            if (m_finished)
                return;
            m_session->transcript()->add(Transcript::errorLine(error));
            // Only a synchronous call fails on an unknown member; an asynchronous one has already
            // advanced, so the error is only recorded.
            if (error.number() == automation::ErrMemberNotFound && !async)
                failLine(OperatorDesk::describeError(error));
        }
    };
    if (async) {
        actLater(invoke);
        return;
    }
    invoke();
    advance();
}

bool ScriptRunner::postedSince(const QString &command)
{
    const QStringList &lines = m_session->transcript()->lines();
    // Scanning starts after the last post a wait took; with no match the cursor stays, so the next
    // poll searches the same lines again.
    for (qsizetype i = m_postCursor; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.startsWith(QLatin1String("post ")))
            continue;
        // The command is the text after the first blank at or after index 5, i.e. after the word
        // following "post"; for "post 17 Next" it is "Next".
        const qsizetype blank = line.indexOf(QLatin1Char(' '), 5);
        if (blank > 0 && line.mid(blank + 1) == command) {
            // Each wait takes one post, so that two posts of the same command are two waits.
            m_postCursor = i + 1;
            return true;
        }
    }
    return false;
}

void ScriptRunner::wait(const ScriptLine &line)
{
    const ScriptArgument &what = line.args.at(0);
    // Every kind of wait advances to the next line once its condition holds.
    const auto next = [this] { advance(); };
    if (what.isWord("page")) {
        // The page number is compared with the first desk's current page, and the wizard must be
        // visible too.
        const int page = line.args.at(1).value.toLong();
        waitUntil(
            [this, page] {
                const DeskState state = m_desks.constFirst()->state();
                return state.wizardVisible && state.currentPage == page;
            },
            [this, page] {
                return QStringLiteral("page %1 is not shown (the page shown is %2)")
                    .arg(page)
                    .arg(m_desks.constFirst()->state().currentPage);
            },
            next);
    } else if (what.isWord("complete")) {
        waitUntil([this] { return m_session->isAgentCompleted(); },
                  [] { return QStringLiteral("the agent has not reported completion"); }, next);
    } else if (what.isWord("message")) {
        waitUntil(
            [this] {
                // A message box on any desk satisfies the wait.
                const QList<DeskState> all = states();
                return std::any_of(all.cbegin(), all.cend(), [](const DeskState &state) {
                    return state.modalOpen && state.modalName == kMessageBoxName;
                });
            },
            [] { return QStringLiteral("no message box is open"); }, next);
    } else if (what.isWord("dialog")) {
        const QString name = line.args.at(1).text;
        // A window name counts as open when any desk lists it among its visible windows.
        waitUntil([this, name] { return windowOpen(name); },
                  [name] { return QStringLiteral("no window %1 is open").arg(name); }, next);
    } else if (what.isWord("closed")) {
        const QString name = line.args.at(1).text;
        waitUntil([this, name] { return !windowOpen(name); },
                  [name] { return QStringLiteral("the window %1 is still open").arg(name); }, next);
    } else if (what.isWord("idle")) {
        waitUntil(
            [this] {
                // The agent's waits are those of the agents' desk, in whichever process it runs.
                const QStringList waits = m_desks.constFirst()->state().waits;
                // Idle requires no pending host commands, no modal window on any desk, and the
                // agent's innermost wait being "navigation".
                return m_session->pendingCommands() == 0 && !modalOpen() && !waits.isEmpty() &&
                       waits.constLast() == QLatin1String("navigation");
            },
            [this] {
                return QStringLiteral("not idle: %1 command(s) pending, waits [%2]%3")
                    .arg(m_session->pendingCommands())
                    .arg(m_desks.constFirst()->state().waits.join(QLatin1String(", ")),
                         modalOpen() ? QStringLiteral(", a modal window is open") : QString());
            },
            next);
    } else if (what.isWord("settled")) {
        // What a person does after an action inside a dialog: wait until the host has answered
        // every command it led to and the agent has finished handling the answers.
        waitUntil(
            [this] {
                // Unlike idle, this ignores modal windows and needs only that no wait for a
                // command is on the agent's stack.
                return m_session->pendingCommands() == 0 &&
                       !m_desks.constFirst()->state().waits.contains(QLatin1String("command"));
            },
            [this] {
                return QStringLiteral("not settled: %1 command(s) pending, waits [%2]")
                    .arg(m_session->pendingCommands())
                    .arg(m_desks.constFirst()->state().waits.join(QLatin1String(", ")));
            },
            next);
    } else if (what.isWord("post")) {
        const Variant &posted = line.args.at(1).value;
        // A string has {workspace} expanded before formatting, so it is compared in the same
        // transcript form as the posted line.
        const QString command =
            Transcript::format(posted.isString() ? Variant(expand(posted.toString())) : posted);
        waitUntil([this, command] { return postedSince(command); },
                  [command] { return QStringLiteral("the agent has not posted %1").arg(command); }, next);
    } else {
        failLine(QStringLiteral("unknown wait %1").arg(what.text));
    }
}

// ---- The desks ---------------------------------------------------------------------------------

DeskAnswer ScriptRunner::ask(const ScriptLine &line, bool first)
{
    // The first desk whose answer is not absent wins; when every desk is absent, the first desk's
    // answer is returned so its text explains the failure.
    DeskAnswer firstAnswer;
    for (qsizetype i = 0; i < m_desks.size(); ++i) {
        DeskAnswer answer = m_desks.at(i)->attempt(line, first);
        if (!answer.absent)
            return answer;
        if (i == 0)
            firstAnswer = std::move(answer);
    }
    return firstAnswer;
}

void ScriptRunner::operate(const ScriptLine &line)
{
    // Shared so that the state survives across polls: first is true only for the first attempt,
    // and reason keeps the latest answer text for the timeout message.
    auto first = std::make_shared<bool>(true);
    auto reason = std::make_shared<QString>();
    waitUntil(
        [this, line, first, reason] {
            const DeskAnswer answer = ask(line, *first);
            *first = false;
            // A Failed answer throws inside poll, which turns it into fail for this line.
            if (answer.status == DeskAnswer::Status::Failed)
                failLine(answer.text);
            *reason = answer.text;
            return answer.status == DeskAnswer::Status::Done;
        },
        [reason] { return *reason; },
        [this] {
            // The desk's action runs on its next turn; the next line follows it from there, as
            // it would after a person's action, not in the same turn (a modal window the
            // action closes has then returned to its caller). A desk in another process says
            // when its action has started; until then nothing orders it before the next line.
            const int index = m_index;
            QMetaObject::invokeMethod(
                this,
                [this, index] {
                    // If the run ended or moved past this line in the meantime, the queued step
                    // does nothing.
                    if (m_finished || m_index != index)
                        return;
                    // With no desk action pending the line ends now; otherwise it waits until
                    // every desk has run its action.
                    if (!actionsPending()) {
                        advance();
                        return;
                    }
                    waitUntil([this] { return !actionsPending(); },
                              [] { return QStringLiteral("the operator's action has not run yet"); },
                              [this] { advance(); });
                },
                Qt::QueuedConnection);
        });
}

Variant ScriptRunner::check(const ScriptLine &line)
{
    // Asked once as a first attempt; anything but Done fails the line, and the desk's value is
    // returned.
    const DeskAnswer answer = ask(line, true);
    if (answer.status != DeskAnswer::Status::Done)
        failLine(answer.text);
    return answer.value;
}

bool ScriptRunner::actionsPending() const
{
    // True while any desk still has an operator action queued.
    const QList<DeskState> all = states();
    return std::any_of(all.cbegin(), all.cend(),
                       [](const DeskState &state) { return state.actionsPending > 0; });
}

QList<DeskState> ScriptRunner::states() const
{
    // A fresh snapshot from every desk, taken at each call.
    QList<DeskState> result;
    for (OperatorDesk *desk : m_desks)
        result << desk->state();
    return result;
}

bool ScriptRunner::windowOpen(const QString &name) const
{
    // Names are compared exactly as the desks report them.
    const QList<DeskState> all = states();
    return std::any_of(all.cbegin(), all.cend(),
                       [&name](const DeskState &state) { return state.visibleWindows.contains(name); });
}

bool ScriptRunner::modalOpen() const
{
    // True when any desk shows a modal window.
    const QList<DeskState> all = states();
    return std::any_of(all.cbegin(), all.cend(), [](const DeskState &state) { return state.modalOpen; });
}

} // namespace host
