#pragma once

#include "cmm/machine/MachineRegisters.h"

#include "platform/automation/Dispatch.h"

#include <QHash>
#include <QPair>

#include <memory>

namespace host {

class HostFaults;

// The host's core-data object ("Stenrow.Stenrow"): the machine-language registers the agents
// read right after the command that fills them. The simulated machine writes its state and its
// answers into these registers; the agents and the dialogs read and write them by name. Numeric
// registers hold doubles, the letter registers (S0D, S1D) texts, the mode registers Booleans.
// The machine writes its registers through MachineRegisters.
class CoreData : public automation::DispatchObject<CoreData>, public cmm::MachineRegisters
{
public:
    explicit CoreData(std::shared_ptr<const HostFaults> faults = {});

    static const automation::DispatchTable<CoreData> &dispatchTable();
    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;

    // What Initialize answers; the host can make it fail to exercise the agents' failure path.
    bool initializeResult() const { return m_initializeResult; }
    void setInitializeResult(bool result) { m_initializeResult = result; }
    int initializeCount() const { return m_initializeCount; }
    // The process and handle values the last Initialize received.
    automation::VariantArray initializeArguments() const { return m_initializeArguments; }

    bool Initialize(const automation::Variant &process, const automation::Variant &handle);

    bool mpOnLine() const { return m_mpOnLine; }
    void setMpOnLine(bool value) { m_mpOnLine = value; }
    bool inches() const { return m_inches; }
    void setInches(bool value) { m_inches = value; }
    double altitude() const { return m_altitude; }
    void setAltitude(double value) { m_altitude = value; }
    double clearance() const { return m_clearance; }
    void setClearance(double value) { m_clearance = value; }

    double s1() const { return m_s1; }
    void setS1(double value) { m_s1 = value; }
    double s2() const { return m_s2; }
    void setS2(double value) { m_s2 = value; }
    double s3() const { return m_s3; }
    void setS3(double value) { m_s3 = value; }
    double s7() const { return m_s7; }
    void setS7(double value) { m_s7 = value; }
    double s8() const { return m_s8; }
    void setS8(double value) { m_s8 = value; }
    double s10() const { return m_s10; }
    void setS10(double value) { m_s10 = value; }
    double s11() const { return m_s11; }
    void setS11(double value) { m_s11 = value; }
    double s30() const { return m_s30; }
    void setS30(double value) { m_s30 = value; }
    double S0() const { return m_S0; }
    void setS0(double value) { m_S0 = value; }
    QString S0D() const { return m_S0D; }
    void setS0D(const QString &value) { m_S0D = value; }
    QString S1D() const { return m_S1D; }
    void setS1D(const QString &value) { m_S1D = value; }
    double S4() const { return m_S4; }
    void setS4(double value) { m_S4 = value; }
    double dataAddress() const { return m_dataAddress; }
    void setDataAddress(double value) { m_dataAddress = value; }
    bool limitTolerancing() const { return m_limitTolerancing; }
    void setLimitTolerancing(bool value) { m_limitTolerancing = value; }
    bool mmcTolerancing() const { return m_mmcTolerancing; }
    void setMmcTolerancing(bool value) { m_mmcTolerancing = value; }

    // Indexed registers; an index never written reads 0.
    qint16 S6A(qint16 n) const { return m_S6A.value(n, 0); }
    void setS6A(qint16 n, qint16 value) { m_S6A.insert(n, value); }
    double s(qint16 i, qint16 j) const { return m_s.value({i, j}, 0.0); }
    void setS(qint16 i, qint16 j, double value) { m_s.insert({i, j}, value); }

    // What the machine writes.
    void setStatus(double status) override { m_S0 = status; }
    void setAnswerLetter(const QString &letter) override { m_S0D = letter; }
    void setAnswer(Answer which, double value) override;
    void setProbePosition(double x, double y, double z) override;
    void setModes(const cmm::MachineModes &modes) override;

private:
    std::shared_ptr<const HostFaults> m_faults;
    bool m_initializeResult = true;
    int m_initializeCount = 0;
    automation::VariantArray m_initializeArguments;

    bool m_mpOnLine = true;
    bool m_inches = false;
    double m_altitude = 0.0;
    double m_clearance = 5.0;
    double m_s1 = 2.0;
    double m_s2 = 3.0;
    double m_s3 = 4.0;
    double m_s7 = 0.0;
    double m_s8 = 0.0;
    double m_s10 = 0.0;
    double m_s11 = 0.0;
    double m_s30 = 0.0;
    double m_S0 = 0.0;
    QString m_S0D;
    QString m_S1D;
    double m_S4 = 0.0;
    double m_dataAddress = 0.0;
    bool m_limitTolerancing = false;
    bool m_mmcTolerancing = false;
    QHash<qint16, qint16> m_S6A{{0, 4}, {1, 4}, {2, 2}};
    QHash<QPair<qint16, qint16>, double> m_s;
};

} // namespace host
