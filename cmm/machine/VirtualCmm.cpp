/*
 * Hands every command straight to the Machine, which builds a request from it and carries it out
 * within start(), so start() always reports true and abort() finds nothing running to stop.
 * Questions, answers and declines pass through to the Machine unchanged, and stateText() only
 * tells whether a CAD part is loaded.
 */
#include "VirtualCmm.h"

namespace cmm {

VirtualCmm::VirtualCmm(Machine &machine, QObject *parent)
    : MachineBackend(parent)
    , m_machine(machine)
{}

QString VirtualCmm::name() const
{
    return QStringLiteral("virtual");
}

bool VirtualCmm::start(const QString &command)
{
    m_machine.carryOut(m_machine.request(command));
    return true;
}

std::optional<Machine::OperatorQuestion> VirtualCmm::question(const QString &command)
{
    return m_machine.question(command);
}

MachineBackend::Answered VirtualCmm::answer(const QString &command, const QString &text)
{
    // The Machine's own answer is passed on, paired with true.
    return {m_machine.answer(command, text), true};
}

void VirtualCmm::declined(const QString &command)
{
    m_machine.declined(command);
}

void VirtualCmm::abort()
{
    // Every command has ended by the time start() returns: nothing runs that could be stopped.
}

QString VirtualCmm::stateText() const
{
    return m_machine.part() ? QStringLiteral("virtual machine with a CAD part")
                            : QStringLiteral("virtual machine (imaginary part)");
}

} // namespace cmm
