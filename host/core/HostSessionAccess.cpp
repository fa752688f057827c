#include "HostSession.h"

#include "Context.h"
#include "CoreData.h"
#include "FeatureObject.h"
#include "HostFaults.h"
#include "HostResults.h"
#include "HostSessionErrors.h"
#include "Machine.h"

namespace host {

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::Variant;
using sessionerrors::checkCommand;
using sessionerrors::invalidValue;
using sessionerrors::notFound;

namespace {

bool is(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList HostSession::objectNames()
{
    return {QStringLiteral("Context"), QStringLiteral("MLB"), QStringLiteral("FMC"),
            QStringLiteral("Machine"), QStringLiteral("Host")};
}

QStringList HostSession::hostSettingNames()
{
    return {QStringLiteral("Delay"),
            QStringLiteral("Hold"),
            QStringLiteral("CoreDataInitFails"),
            QStringLiteral("FeatureInitFails"),
            QStringLiteral("MakeCommandListFails"),
            QStringLiteral("LastAbortStatus"),
            QStringLiteral("FailMember"),
            QStringLiteral("FailNumber"),
            QStringLiteral("PendingCommands"),
            QStringLiteral("LastCommandId"),
            QStringLiteral("LastReportError"),
            QStringLiteral("AgentCompleted"),
            QStringLiteral("AgentCancelled"),
            QStringLiteral("Instructions"),
            QStringLiteral("ScanPoints"),
            QStringLiteral("SummationPoints"),
            QStringLiteral("LastPlot"),
            QStringLiteral("Workspace"),
            QStringLiteral("Agents"),
            QStringLiteral("IppLog")};
}

Variant HostSession::invokeObject(const QString &object, const QString &member, CallKind kind, Args &args)
{
    // Straight to the member tables: a script reads and writes what the objects hold even while
    // a fault is simulated for the agents.
    try {
        if (is(object, "Context"))
            return Context::dispatchTable().invoke(*m_context, member, kind, args);
        if (is(object, "MLB"))
            return CoreData::dispatchTable().invoke(*m_coreData, member, kind, args);
        if (is(object, "FMC"))
            return FeatureObject::dispatchTable().invoke(*m_feature, member, kind, args);
    } catch (const AutomationError &error) {
        if (error.number() == automation::ErrMemberNotFound)
            notFound(object, member);
        throw;
    }
    throw AutomationError(automation::ErrMemberNotFound, sessionerrors::source(),
                          QStringLiteral("No host object named \"%1\" (the objects are %2)")
                              .arg(object, objectNames().join(QLatin1String(", "))));
}

void HostSession::setValue(const QString &object, const QString &member, const Args &indices,
                           const Variant &value)
{
    const bool plain = is(object, "Context") || is(object, "Machine") || is(object, "Host");
    if (plain && !indices.isEmpty())
        throw AutomationError(automation::ErrWrongArgumentCount, sessionerrors::source(),
                              QStringLiteral("%1.%2 takes no index").arg(object, member));
    if (is(object, "Context")) {
        m_context->setSetting(member, value);
    } else if (is(object, "Machine")) {
        if (!setMachineChoice(member, value))
            m_machine->setValue(member, value);
    } else if (is(object, "Host")) {
        setHostValue(member, value);
    } else {
        Args args = indices;
        args.append(value);
        invokeObject(object, member, CallKind::PropertyPut, args);
    }
}

Variant HostSession::value(const QString &object, const QString &member, const Args &indices)
{
    if (is(object, "Machine") || is(object, "Host")) {
        if (!indices.isEmpty())
            throw AutomationError(automation::ErrWrongArgumentCount, sessionerrors::source(),
                                  QStringLiteral("%1.%2 takes no index").arg(object, member));
        if (is(object, "Machine")) {
            if (std::optional<Variant> choice = machineChoice(member))
                return *choice;
            return m_machine->value(member);
        }
        return hostValue(member);
    }
    Args args = indices;
    return invokeObject(object, member, CallKind::PropertyGet, args);
}

Variant HostSession::call(const QString &object, const QString &member, Args &args)
{
    if (is(object, "Machine") && is(member, "Execute")) {
        if (args.size() != 1)
            throw AutomationError::standard(automation::ErrWrongArgumentCount, sessionerrors::source());
        checkCommand(args.at(0), "Execute");
        m_machine->execute(args.at(0));
        return Variant();
    }
    if (is(object, "Machine") || is(object, "Host")) {
        if (!args.isEmpty())
            notFound(object, member);
        return value(object, member);
    }
    return invokeObject(object, member, CallKind::Method, args);
}

Variant HostSession::hostValue(const QString &member) const
{
    if (is(member, "Delay"))
        return qint32(m_delay);
    if (is(member, "Agents"))
        return m_agentHome == AgentHome::Bus ? QStringLiteral("bus") : QStringLiteral("in-process");
    if (is(member, "Hold"))
        return m_holding;
    if (is(member, "IppLog"))
        return m_ippLog;
    if (is(member, "CoreDataInitFails"))
        return !m_coreData->initializeResult();
    if (is(member, "FeatureInitFails"))
        return m_featureInitFails;
    if (is(member, "MakeCommandListFails"))
        return makeCommandListFails();
    if (is(member, "LastAbortStatus"))
        return m_context->lastAbortStatus();
    if (is(member, "FailMember"))
        return m_faults->failingMember();
    if (is(member, "FailNumber"))
        return m_faults->errorNumber();
    if (is(member, "PendingCommands"))
        return qint32(pendingCommands());
    if (is(member, "LastCommandId"))
        return m_lastCommandId;
    if (is(member, "LastReportError"))
        return m_lastReportError;
    if (is(member, "AgentCompleted"))
        return m_agentCompleted;
    if (is(member, "AgentCancelled"))
        return m_agentCompleted ? Variant(m_cancelled) : Variant::null();
    if (is(member, "Instructions"))
        return Variant(m_instructions);
    if (is(member, "ScanPoints"))
        return qint32(m_results->scanPointCount());
    if (is(member, "SummationPoints"))
        return qint32(m_results->summation().size());
    if (is(member, "LastPlot"))
        return m_results->lastPlotTitle();
    if (is(member, "Workspace"))
        return m_workspace;
    notFound(QStringLiteral("Host"), member);
}

void HostSession::setHostValue(const QString &member, const Variant &value)
{
    if (is(member, "Delay")) {
        setDelay(value.toLong());
    } else if (is(member, "Hold")) {
        if (value.toBool())
            hold();
        else
            release();
    } else if (is(member, "CoreDataInitFails")) {
        m_coreData->setInitializeResult(!value.toBool());
    } else if (is(member, "IppLog")) {
        m_ippLog = value.toBool();
    } else if (is(member, "FeatureInitFails")) {
        m_featureInitFails = value.toBool();
        m_feature->setInitializeResult(!m_featureInitFails);
    } else if (is(member, "MakeCommandListFails")) {
        setMakeCommandListFails(value.toBool());
    } else if (is(member, "LastAbortStatus")) {
        m_context->setLastAbortStatus(value.toBool());
    } else if (is(member, "FailMember")) {
        m_faults->setFailingMember(value.isNull() || value.isEmpty() ? QString() : value.toString());
    } else if (is(member, "FailNumber")) {
        m_faults->setErrorNumber(value.toLong());
    } else if (is(member, "Agents")) {
        const QString home = value.toString();
        if (home.compare(QLatin1String("bus"), Qt::CaseInsensitive) == 0)
            m_agentHome = AgentHome::Bus;
        else if (home.compare(QLatin1String("in-process"), Qt::CaseInsensitive) == 0)
            m_agentHome = AgentHome::InProcess;
        else
            invalidValue(QStringLiteral("Host.Agents"), QStringLiteral("it is \"in-process\" or \"bus\""));
    } else if (hostSettingNames().contains(member, Qt::CaseInsensitive)) {
        invalidValue(QStringLiteral("Host.") + member, QStringLiteral("it is read only"));
    } else {
        notFound(QStringLiteral("Host"), member);
    }
}

} // namespace host
