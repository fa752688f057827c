#pragma once

#include "platform/automation/Dispatch.h"

#include <QPointer>

#include <memory>

namespace host {

class HostFaults;
class HostSession;

// The context the host hands to an agent's Initialize: the host's language and settings, the
// command queue of the machine, and the places where the agent reports completion, errors and
// the part-program lines it generated. Calls that reach the machine go to the session that owns
// the context; once that session has ended they raise an automation error.
class Context : public automation::DispatchObject<Context>
{
public:
    Context(HostSession *session, std::shared_ptr<const HostFaults> faults);

    static const automation::DispatchTable<Context> &dispatchTable();
    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;

    // Members the agents call.
    qint32 language() const { return m_language; }
    qint32 commonDataProcess() const { return m_commonDataProcess; }
    qint32 commonDataHandle() const { return m_commonDataHandle; }
    qint32 CommandPost(const automation::Variant &command, const automation::Variant &wait,
                       automation::Variant &reportError);
    void CommandPostPriority(const automation::Variant &command);
    void CommandAbort(qint32 &id);
    bool lastAbortStatus() const { return m_lastAbortStatus; }
    void AgentComplete(bool &cancelled);
    void setInstructionAccumulator(const automation::Variant &lines);
    // Never raises: a host does not fail the report of an error.
    void MonitorEventPost(const automation::Variant &kind, automation::Variant &event);
    automation::Variant MachineProperty(const QString &name) const;
    QString programInformationFile() const { return m_programInformationFile; }
    QString userKey() const { return m_userKey; }
    QString machineKey() const { return m_machineKey; }
    QString hostMlbVersion() const { return m_hostMlbVersion; }

    // Settings of the host, which the agents only read.
    void setLanguage(qint32 language) { m_language = language; }
    void setCommonDataProcess(qint32 process) { m_commonDataProcess = process; }
    void setCommonDataHandle(qint32 handle) { m_commonDataHandle = handle; }
    // True tells the agent that the host aborted the command it waits for. Every new post
    // clears it: it describes the command being waited for, not an earlier one.
    void setLastAbortStatus(bool aborted) { m_lastAbortStatus = aborted; }
    void setProgramInformationFile(const QString &path) { m_programInformationFile = path; }
    void setUserKey(const QString &key) { m_userKey = key; }
    void setMachineKey(const QString &key) { m_machineKey = key; }
    void setHostMlbVersion(const QString &version) { m_hostMlbVersion = version; }

    // The settings by name, as the host's scripts set them; the names are those the agents read.
    static QStringList settingNames();
    void setSetting(const QString &name, const automation::Variant &value);

private:
    HostSession &session() const;

    QPointer<HostSession> m_session;
    std::shared_ptr<const HostFaults> m_faults;
    qint32 m_language = 1033;
    qint32 m_commonDataProcess = 0;
    qint32 m_commonDataHandle = 0;
    bool m_lastAbortStatus = false;
    QString m_programInformationFile;
    QString m_userKey;
    QString m_machineKey;
    QString m_hostMlbVersion = QStringLiteral("1.0");
};

} // namespace host
