/*
 * Resolves the reads, writes and calls a script makes by object and member name onto the session's
 * objects. "Context", "MLB" and "FMC" reach the dispatch tables of the context, the core-data
 * object and the current feature object through invokeObject. "Machine" asks the machine choice
 * first and then the machine. "Host" maps onto the session's own settings in hostValue and
 * setHostValue. Errors come from the sessionerrors helpers: notFound for unknown members, and
 * invalidValue for refused values and read-only settings.
 */
#include "HostSession.h"

#include "Context.h"
#include "CoreData.h"
#include "FeatureObject.h"
#include "HostFaults.h"
#include "HostResults.h"
#include "HostSessionErrors.h"

#include "cmm/machine/Machine.h"

#include "platform/automation/Names.h"

namespace host {

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::sameName;
using automation::Variant;
using sessionerrors::checkCommand;
using sessionerrors::invalidValue;
using sessionerrors::notFound;

// The objects setValue, value and call accept; the same list is quoted in the error for an unknown
// object.
QStringList HostSession::objectNames()
{
    return {QStringLiteral("Context"), QStringLiteral("MLB"), QStringLiteral("FMC"),
            QStringLiteral("Machine"), QStringLiteral("Host")};
}

// Every member the Host object knows. setHostValue uses this list to tell a read-only setting from
// an unknown one, so a readable setting missing from it is reported as not found when written.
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

// Only reached for objects other than the plain ones handled in setValue, value and call, so
// "Machine" and "Host" never arrive here.
Variant HostSession::invokeObject(const QString &object, const QString &member, CallKind kind, Args &args)
{
    // Straight to the member tables: a script reads and writes what the objects hold even while
    // a fault is simulated for the agents.
    try {
        if (sameName(object, "Context"))
            return Context::dispatchTable().invoke(*m_context, member, kind, args);
        if (sameName(object, "MLB"))
            return CoreData::dispatchTable().invoke(*m_coreData, member, kind, args);
        if (sameName(object, "FMC"))
            return FeatureObject::dispatchTable().invoke(*m_feature, member, kind, args);
    } catch (const AutomationError &error) {
        // A member missing from a table is reported through notFound, which names both object and
        // member; other automation errors are rethrown unchanged.
        if (error.number() == automation::ErrMemberNotFound)
            notFound(object, member);
        throw;
    }
    // Reached for an object that no table serves; for example, value("Probe", "X") raises 438
    // listing the five object names.
    throw AutomationError(automation::ErrMemberNotFound, sessionerrors::source(),
                          QStringLiteral("No host object named \"%1\" (the objects are %2)")
                              .arg(object, objectNames().join(QLatin1String(", "))));
}

void HostSession::setValue(const QString &object, const QString &member, const Args &indices,
                           const Variant &value)
{
    // These three objects hold scalar settings, so an index is refused with a wrong-argument-count
    // error before anything is written.
    const bool plain = sameName(object, "Context") || sameName(object, "Machine") || sameName(object, "Host");
    if (plain && !indices.isEmpty())
        throw AutomationError(automation::ErrWrongArgumentCount, sessionerrors::source(),
                              QStringLiteral("%1.%2 takes no index").arg(object, member));
    if (sameName(object, "Context")) {
        m_context->setSetting(member, value);
    } else if (sameName(object, "Machine")) {
        // Members the machine choice takes (its setValue returns true) stop there; the rest go to
        // the machine.
        if (!m_machineChoice->setValue(member, value))
            m_machine->setValue(member, value);
    } else if (sameName(object, "Host")) {
        setHostValue(member, value);
    } else {
        // For table objects, the value is passed as the last argument after the indices, as a
        // property put expects.
        Args args = indices;
        args.append(value);
        invokeObject(object, member, CallKind::PropertyPut, args);
    }
}

Variant HostSession::value(const QString &object, const QString &member, const Args &indices)
{
    // Context is not in this branch: reading it goes through its dispatch table, so indices are
    // allowed there, unlike when writing.
    if (sameName(object, "Machine") || sameName(object, "Host")) {
        if (!indices.isEmpty())
            throw AutomationError(automation::ErrWrongArgumentCount, sessionerrors::source(),
                                  QStringLiteral("%1.%2 takes no index").arg(object, member));
        if (sameName(object, "Machine")) {
            if (std::optional<Variant> choice = m_machineChoice->value(member))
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
    // Execute is the one Machine method with an argument. It takes exactly one command, checked by
    // checkCommand before the machine runs it, and returns an empty Variant.
    if (sameName(object, "Machine") && sameName(member, "Execute")) {
        if (args.size() != 1)
            throw AutomationError::standard(automation::ErrWrongArgumentCount, sessionerrors::source());
        checkCommand(args.at(0), "Execute");
        m_machine->execute(args.at(0));
        return Variant();
    }
    // Any other Machine or Host call is a read under another spelling, so any argument makes the
    // member unknown; for example, call("Host", "Delay", {}) returns the delay.
    if (sameName(object, "Machine") || sameName(object, "Host")) {
        if (!args.isEmpty())
            notFound(object, member);
        return value(object, member);
    }
    return invokeObject(object, member, CallKind::Method, args);
}

// The "...InitFails" settings read as the inverse of what the objects hold; for example,
// CoreDataInitFails is true when the core data's initializeResult is false.
Variant HostSession::hostValue(const QString &member) const
{
    if (sameName(member, "Delay"))
        return qint32(delay());
    if (sameName(member, "Agents"))
        return agentHome() == AgentHome::Bus ? QStringLiteral("bus") : QStringLiteral("in-process");
    if (sameName(member, "Hold"))
        return isHolding();
    if (sameName(member, "IppLog"))
        return m_machineChoice->ippLog();
    if (sameName(member, "CoreDataInitFails"))
        return !m_coreData->initializeResult();
    if (sameName(member, "FeatureInitFails"))
        return m_featureInitFails;
    if (sameName(member, "MakeCommandListFails"))
        return makeCommandListFails();
    if (sameName(member, "LastAbortStatus"))
        return m_context->lastAbortStatus();
    if (sameName(member, "FailMember"))
        return m_faults->failingMember();
    if (sameName(member, "FailNumber"))
        return m_faults->errorNumber();
    if (sameName(member, "PendingCommands"))
        return qint32(pendingCommands());
    if (sameName(member, "LastCommandId"))
        return lastCommandId();
    if (sameName(member, "LastReportError"))
        return lastReportError();
    if (sameName(member, "AgentCompleted"))
        return isAgentCompleted();
    // Null until the agent has completed, so a script can tell "not finished yet" from "not
    // cancelled".
    if (sameName(member, "AgentCancelled"))
        return isAgentCompleted() ? Variant(wasCancelled()) : Variant::null();
    if (sameName(member, "Instructions"))
        return Variant(instructions());
    if (sameName(member, "ScanPoints"))
        return qint32(m_results->scanPointCount());
    if (sameName(member, "SummationPoints"))
        return qint32(m_results->summation().size());
    if (sameName(member, "LastPlot"))
        return m_results->lastPlotTitle();
    if (sameName(member, "Workspace"))
        return workspace();
    // Any member not answered above ends here, whether or not it is listed in hostSettingNames.
    notFound(QStringLiteral("Host"), member);
}

void HostSession::setHostValue(const QString &member, const Variant &value)
{
    if (sameName(member, "Delay")) {
        setDelay(value.toLong());
    } else if (sameName(member, "Hold")) {
        // True holds the queue and false releases it; both are taken from the same setting.
        if (value.toBool())
            hold();
        else
            release();
    } else if (sameName(member, "CoreDataInitFails")) {
        m_coreData->setInitializeResult(!value.toBool());
    } else if (sameName(member, "IppLog")) {
        m_machineChoice->setIppLog(value.toBool());
    } else if (sameName(member, "FeatureInitFails")) {
        // Kept in the session as well as set on the current feature, because handOutFeatureObject
        // gives every later feature object the same initialize result.
        m_featureInitFails = value.toBool();
        m_feature->setInitializeResult(!m_featureInitFails);
    } else if (sameName(member, "MakeCommandListFails")) {
        setMakeCommandListFails(value.toBool());
    } else if (sameName(member, "LastAbortStatus")) {
        m_context->setLastAbortStatus(value.toBool());
    } else if (sameName(member, "FailMember")) {
        // A null or empty value stores an empty name, which clears the failing member.
        m_faults->setFailingMember(value.isNull() || value.isEmpty() ? QString() : value.toString());
    } else if (sameName(member, "FailNumber")) {
        m_faults->setErrorNumber(value.toLong());
    } else if (sameName(member, "Agents")) {
        const QString home = value.toString();
        // Compared without case; any other text is refused, and the message names the two accepted
        // values.
        if (home.compare(QLatin1String("bus"), Qt::CaseInsensitive) == 0)
            setAgentHome(AgentHome::Bus);
        else if (home.compare(QLatin1String("in-process"), Qt::CaseInsensitive) == 0)
            setAgentHome(AgentHome::InProcess);
        else
            invalidValue(QStringLiteral("Host.Agents"), QStringLiteral("it is \"in-process\" or \"bus\""));
    } else if (hostSettingNames().contains(member, Qt::CaseInsensitive)) {
        // Listed but not handled above means readable only; for example, writing
        // Host.PendingCommands raises invalidValue with "it is read only".
        invalidValue(QStringLiteral("Host.") + member, QStringLiteral("it is read only"));
    } else {
        notFound(QStringLiteral("Host"), member);
    }
}

} // namespace host
