/*
 * Implements the core-data object: a dispatch table that exposes each register by name, a fault
 * check on every call, and the MachineRegisters overrides through which the machine writes its
 * state. invoke consults the faults object under the "MLB" source before normal dispatch.
 * Initialize only records its calls and returns the configured result. The machine-side setters
 * store status, answers, probe position and modes in the same registers that the table exposes to
 * agents.
 */
#include "CoreData.h"

#include "HostFaults.h"

namespace host {

using automation::Variant;

CoreData::CoreData(std::shared_ptr<const HostFaults> faults)
    : m_faults(std::move(faults))
{}

const automation::DispatchTable<CoreData> &CoreData::dispatchTable()
{
    static const automation::DispatchTable<CoreData> table = [] {
        // The table's source name is "Stenrow.Stenrow", while invoke checks faults under "MLB".
        automation::DispatchTable<CoreData> t(QStringLiteral("Stenrow.Stenrow"));
        // S6A and s are indexed properties: their accessors take the index arguments (one for S6A,
        // two for s) before the value.
        t.method("Initialize", &CoreData::Initialize)
            .property("MpOnLine", &CoreData::mpOnLine, &CoreData::setMpOnLine)
            .property("Inches", &CoreData::inches, &CoreData::setInches)
            .property("Altitude", &CoreData::altitude, &CoreData::setAltitude)
            .property("Clearance", &CoreData::clearance, &CoreData::setClearance)
            .property("s1", &CoreData::s1, &CoreData::setS1)
            .property("s2", &CoreData::s2, &CoreData::setS2)
            .property("s3", &CoreData::s3, &CoreData::setS3)
            .property("s7", &CoreData::s7, &CoreData::setS7)
            .property("s8", &CoreData::s8, &CoreData::setS8)
            .property("s10", &CoreData::s10, &CoreData::setS10)
            .property("s11", &CoreData::s11, &CoreData::setS11)
            .property("S0", &CoreData::S0, &CoreData::setS0)
            .property("S0D", &CoreData::S0D, &CoreData::setS0D)
            .property("S6A", &CoreData::S6A, &CoreData::setS6A)
            .property("s", &CoreData::s, &CoreData::setS)
            .property("s30", &CoreData::s30, &CoreData::setS30)
            .property("S1D", &CoreData::S1D, &CoreData::setS1D)
            .property("S4", &CoreData::S4, &CoreData::setS4)
            .property("DataAddress", &CoreData::dataAddress, &CoreData::setDataAddress)
            .property("LimitTolerancing", &CoreData::limitTolerancing, &CoreData::setLimitTolerancing)
            .property("MMCTolerancing", &CoreData::mmcTolerancing, &CoreData::setMmcTolerancing);
        return t;
    }();
    return table;
}

Variant CoreData::invoke(const QString &member, automation::CallKind kind, automation::Args &args)
{
    if (m_faults)
        m_faults->check(QStringLiteral("MLB"), member);
    return DispatchObject::invoke(member, kind, args);
}

bool CoreData::Initialize(const Variant &process, const Variant &handle)
{
    // Each call adds one to the count and replaces the stored arguments, so only the latest pair
    // is kept; the answer is whatever setInitializeResult last set, true by default.
    ++m_initializeCount;
    m_initializeArguments = {process, handle};
    return m_initializeResult;
}

void CoreData::setAnswer(Answer which, double value)
{
    // The switch has no default case, so an Answer value outside these four writes nothing.
    switch (which) {
    case Answer::S7:
        m_s7 = value;
        break;
    case Answer::S8:
        m_s8 = value;
        break;
    case Answer::S10:
        m_s10 = value;
        break;
    case Answer::S11:
        m_s11 = value;
        break;
    }
}

void CoreData::setProbePosition(double x, double y, double z)
{
    // The position goes into column 0 of rows 2, 3 and 4; for example, setProbePosition(10, 20,
    // 30) leaves s(2,0)=10, s(3,0)=20 and s(4,0)=30.
    setS(2, 0, x);
    setS(3, 0, y);
    setS(4, 0, z);
}

void CoreData::setModes(const cmm::MachineModes &modes)
{
    m_mpOnLine = modes.onLine;
    m_inches = modes.inches;
    m_s1 = modes.firstAxis;
    m_s2 = modes.secondAxis;
    m_s3 = modes.normalAxis;
    // Decimals go to S6A(1) and angular decimals to S6A(2), both narrowed to qint16; S6A(0) keeps
    // its value, 4 unless written elsewhere.
    setS6A(1, modes.decimals);
    setS6A(2, modes.angularDecimals);
}

} // namespace host
