/*
 * Switches the command queue between the virtual machine and an I++ DME backend, and serves the
 * Machine.Backend, Machine.Address and Machine.BackendState members. An address has to be parsed
 * and stored before ippdme can be chosen; changing it while ippdme is active builds a new backend
 * for the new address. Each I++ backend's signals are connected to this object. It writes sent and
 * received lines to the transcript while the log flag is on, and always writes events and state
 * changes; it also emits changed.
 */
#include "MachineChoice.h"

#include "CommandQueue.h"
#include "HostSessionErrors.h"
#include "Transcript.h"

#include "cmm/machine/IppDmeMachine.h"
#include "cmm/machine/Machine.h"
#include "cmm/machine/MachineBackend.h"
#include "cmm/machine/VirtualCmm.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Names.h"

namespace host {

using automation::Variant;

MachineChoice::MachineChoice(cmm::Machine &machine, CommandQueue &queue, Transcript &transcript,
                             QObject *parent)
    : QObject(parent)
    , m_machine(machine)
    , m_queue(queue)
    , m_transcript(transcript)
{}

void MachineChoice::useVirtualMachine()
{
    m_queue.setBackend(nullptr);
    m_transcript.add(QStringLiteral("machine virtual"));
}

void MachineChoice::useIppMachine(const QString &address)
{
    // Every call builds a new backend, even for the same address; the queue takes ownership of it
    // when it is moved in below.
    auto machine = std::make_unique<cmm::IppDmeMachine>(m_machine, address);
    cmm::IppDmeMachine *ipp = machine.get();
    // The I++ log: every line as it went over the wire, for replaying and checking a session.
    connect(ipp, &cmm::IppDmeMachine::lineSent, this, [this](const QByteArray &line) {
        // The flag is read as each line arrives, so setIppLog affects a backend that is already
        // running.
        if (m_ippLog)
            m_transcript.add(QStringLiteral("ipp> ") + QString::fromLatin1(line));
    });
    connect(ipp, &cmm::IppDmeMachine::lineReceived, this, [this](const QByteArray &line) {
        if (m_ippLog)
            m_transcript.add(QStringLiteral("ipp< ") + QString::fromLatin1(line));
    });
    connect(ipp, &cmm::IppDmeMachine::eventReported, this,
            [this](const QString &text) { m_transcript.add(QStringLiteral("machine-event ") + text); });
    connect(ipp, &cmm::MachineBackend::stateChanged, this, [this, ipp] {
        // A state is written only for the backend the queue currently uses, and only when it
        // differs from the last one written; changed is emitted for every state signal.
        if (&m_queue.backend() == ipp && int(ipp->state()) != m_lastIppState) {
            m_lastIppState = int(ipp->state());
            m_transcript.add(QStringLiteral("machine-state ") + ipp->stateText());
        }
        Q_EMIT changed();
    });
    // The starting state is recorded, so the first transcript line is written only on a real
    // change.
    m_lastIppState = int(ipp->state());
    m_queue.setBackend(std::move(machine));
    m_transcript.add(QStringLiteral("machine ippdme ") + address);
}

bool MachineChoice::setValue(const QString &member, const Variant &value)
{
    if (automation::sameName(member, "Backend")) {
        const QString backend = value.toString().trimmed();
        if (backend.compare(QLatin1String("virtual"), Qt::CaseInsensitive) == 0) {
            // Choosing virtual while already virtual does nothing and adds no transcript line.
            if (m_queue.backend().name() != QLatin1String("virtual"))
                useVirtualMachine();
        } else if (backend.compare(QLatin1String("ippdme"), Qt::CaseInsensitive) == 0) {
            // Choosing ippdme with no stored address throws; with an address it reconnects, even
            // when ippdme is already in use.
            if (m_address.isEmpty())
                sessionerrors::invalidValue(QStringLiteral("Machine.Backend"),
                                            QStringLiteral("set Machine.Address (\"host:port\") first"));
            useIppMachine(m_address);
        } else {
            sessionerrors::invalidValue(QStringLiteral("Machine.Backend"),
                                        QStringLiteral("it is \"virtual\" or \"ippdme\""));
        }
        return true;
    }
    if (automation::sameName(member, "Address")) {
        QString host;
        quint16 port = 0;
        QString problem;
        const QString address = value.toString().trimmed();
        // An address that cannot be parsed throws with the parser's reason and leaves the stored
        // address unchanged.
        if (!cmm::ippdme::IppClient::parseAddress(address, &host, &port, &problem))
            sessionerrors::invalidValue(QStringLiteral("Machine.Address"), problem);
        m_address = address;
        // A machine already driven over I++ DME moves to the new address.
        if (m_queue.backend().name() == QLatin1String("ippdme"))
            useIppMachine(m_address);
        return true;
    }
    // BackendState can only be read; setting it always throws.
    if (automation::sameName(member, "BackendState"))
        sessionerrors::invalidValue(QStringLiteral("Machine.BackendState"),
                                    QStringLiteral("it is read only"));
    // False tells the caller that the member is not one of this object's, so other handlers can
    // try it.
    return false;
}

std::optional<Variant> MachineChoice::value(const QString &member) const
{
    if (automation::sameName(member, "Backend"))
        return Variant(m_queue.backend().name());
    if (automation::sameName(member, "Address"))
        return Variant(m_address);
    if (automation::sameName(member, "BackendState"))
        return Variant(m_queue.backend().stateText());
    return std::nullopt;
}

} // namespace host
