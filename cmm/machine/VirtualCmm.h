#pragma once

#include "MachineBackend.h"

namespace cmm {

// The virtual machine: the Machine carries out every request itself, at once, on the CAD part
// (or the imaginary plane and boss).
class VirtualCmm : public MachineBackend
{
    Q_OBJECT
public:
    explicit VirtualCmm(Machine &machine, QObject *parent = nullptr);

    QString name() const override;
    bool start(const QString &command) override;
    std::optional<Machine::OperatorQuestion> question(const QString &command) override;
    Answered answer(const QString &command, const QString &text) override;
    void declined(const QString &command) override;
    void abort() override;
    QString stateText() const override;

private:
    Machine &m_machine;
};

} // namespace cmm
