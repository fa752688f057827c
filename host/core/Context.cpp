/*
 * Exposes the agent-facing Context members through a dispatch table and forwards each call that
 * reaches the machine to the owning HostSession. invoke first consults the optional faults object
 * for the "Context" source and member, then routes MonitorEventPost itself and hands every other
 * call to the default DispatchObject dispatch. session() is the single gate to the session:
 * m_session is a QPointer, so it reads null once the HostSession is destroyed, and every call
 * through session() then raises 440. setSetting lets the host's scripts fill the read-only
 * settings by the same names the agents read.
 */
#include "Context.h"

#include "HostFaults.h"
#include "HostSession.h"

#include "cmm/machine/Machine.h"

#include "platform/automation/Names.h"

namespace host {

using automation::Variant;

namespace {

const QString kSource = QStringLiteral("Context");

using automation::sameName;

} // namespace

Context::Context(HostSession *session, std::shared_ptr<const HostFaults> faults)
    : m_session(session)
    , m_faults(std::move(faults))
{}

const automation::DispatchTable<Context> &Context::dispatchTable()
{
    // Built once, on the first call, as a function-local static; the lambda chains the
    // registrations, binding each exposed name to a getter, setter or method.
    static const automation::DispatchTable<Context> table = [] {
        automation::DispatchTable<Context> t(kSource);
        t.get("Language", &Context::language)
            .get("CommonDataProcess", &Context::commonDataProcess)
            .get("CommonDataHandle", &Context::commonDataHandle)
            .method("CommandPost", &Context::CommandPost)
            .method("CommandPostPriority", &Context::CommandPostPriority)
            .method("CommandAbort", &Context::CommandAbort)
            .get("LastAbortStatus", &Context::lastAbortStatus)
            .method("AgentComplete", &Context::AgentComplete)
            .put("InstructionAccumulator", &Context::setInstructionAccumulator)
            .method("MonitorEventPost", &Context::MonitorEventPost)
            .method("MachineProperty", &Context::MachineProperty)
            .get("ProgramInformationFile", &Context::programInformationFile)
            .get("UserKey", &Context::userKey)
            .get("MachineKey", &Context::machineKey)
            .get("HostMlbVersion", &Context::hostMlbVersion);
        return t;
    }();
    return table;
}

Variant Context::invoke(const QString &member, automation::CallKind kind, automation::Args &args)
{
    // The fault check runs before any member is resolved, MonitorEventPost included.
    if (m_faults)
        m_faults->check(kSource, member);
    // Whatever arguments arrive, the report of an error is logged and never fails the caller.
    if (kind == automation::CallKind::Method && sameName(member, "MonitorEventPost")) {
        // With only the kind passed (args.size() == 1), the event reference binds to this local
        // empty Variant, so MonitorEventPost still gets a valid argument and the call returns an
        // empty Variant.
        Variant none;
        Variant &event = args.size() > 1 ? args[1] : none;
        MonitorEventPost(args.value(0), event);
        return Variant();
    }
    return DispatchObject::invoke(member, kind, args);
}

HostSession &Context::session() const
{
    // A null QPointer means the HostSession was destroyed; error 440 reports that to the agent.
    if (!m_session)
        throw automation::AutomationError(440, kSource, QStringLiteral("The host session has ended"));
    return *m_session;
}

qint32 Context::CommandPost(const Variant &command, const Variant &wait, Variant &reportError)
{
    Q_UNUSED(wait) // the host always completes asynchronously and calls back
    HostSession &host = session();
    // An omitted reportError arrives empty and means true; an explicit value is read with
    // toBool().
    const bool report = reportError.isEmpty() ? true : reportError.toBool();
    m_lastAbortStatus = false;
    return host.postCommand(command, report);
}

void Context::CommandPostPriority(const Variant &command)
{
    session().postPriority(command);
}

void Context::CommandAbort(qint32 &id)
{
    session().abortCommand(id);
}

void Context::AgentComplete(bool &cancelled)
{
    session().agentComplete(cancelled);
}

void Context::setInstructionAccumulator(const Variant &lines)
{
    session().receiveInstructions(lines);
}

void Context::MonitorEventPost(const Variant &kind, Variant &event)
{
    // Reads m_session directly rather than through session(), so once the session has ended the
    // event is dropped without raising.
    if (m_session)
        m_session->monitorEvent(kind, event);
}

Variant Context::MachineProperty(const QString &name) const
{
    return session().machine().property(name);
}

QStringList Context::settingNames()
{
    // Each name here has a matching branch in setSetting; InstructionAccumulator and the methods
    // are absent because they are not settings.
    return {QStringLiteral("Language"),
            QStringLiteral("CommonDataProcess"),
            QStringLiteral("CommonDataHandle"),
            QStringLiteral("LastAbortStatus"),
            QStringLiteral("ProgramInformationFile"),
            QStringLiteral("UserKey"),
            QStringLiteral("MachineKey"),
            QStringLiteral("HostMlbVersion")};
}

// Names are matched with sameName; numeric settings convert with toLong, LastAbortStatus with
// toBool, the rest with toString. A name with no branch raises ErrMemberNotFound.
void Context::setSetting(const QString &name, const Variant &value)
{
    if (sameName(name, "Language"))
        setLanguage(value.toLong());
    else if (sameName(name, "CommonDataProcess"))
        setCommonDataProcess(value.toLong());
    else if (sameName(name, "CommonDataHandle"))
        setCommonDataHandle(value.toLong());
    else if (sameName(name, "LastAbortStatus"))
        setLastAbortStatus(value.toBool());
    else if (sameName(name, "ProgramInformationFile"))
        setProgramInformationFile(value.toString());
    else if (sameName(name, "UserKey"))
        setUserKey(value.toString());
    else if (sameName(name, "MachineKey"))
        setMachineKey(value.toString());
    else if (sameName(name, "HostMlbVersion"))
        setHostMlbVersion(value.toString());
    else
        throw automation::AutomationError(
            automation::ErrMemberNotFound, kSource,
            QStringLiteral("Context.%1 is not a setting of the host").arg(name));
}

} // namespace host
