#pragma once

#include <QString>

namespace cmm {

// The machine's modes as the registers show them.
struct MachineModes
{
    bool onLine = true;
    bool inches = false;
    // The working plane's first axis, second axis and normal as axis numbers (2 = X, 3 = Y, 4 = Z).
    double firstAxis = 2;
    double secondAxis = 3;
    double normalAxis = 4;
    qint16 decimals = 4;
    qint16 angularDecimals = 2;
};

// The machine-language registers a machine answers in. The host holds them (its core-data
// object) and the agents read them right after the command that filled them; the machine writes
// these and nothing else of the host, so that it works under any host that keeps them.
class MachineRegisters
{
public:
    // The registers a query answers in (s7, s8, s10, s11).
    enum class Answer { S7, S8, S10, S11 };

    virtual ~MachineRegisters() = default;

    // S0: how the last motion ended (0, or an error status).
    virtual void setStatus(double status) = 0;
    // S0D: the letter the operator answered a prompt with ("" when nobody answered).
    virtual void setAnswerLetter(const QString &letter) = 0;
    virtual void setAnswer(Answer which, double value) = 0;
    // s(2,0), s(3,0), s(4,0): where the probe stands after a touch, a step away or a query.
    virtual void setProbePosition(double x, double y, double z) = 0;
    // MpOnLine, Inches, s1 to s3 and S6A(1), S6A(2).
    virtual void setModes(const MachineModes &modes) = 0;
};

} // namespace cmm
