/*
 * Answers the agent's settings members. Tolerance keys, axis counts, point order and altitude
 * become properties and calls of the FMC object; resolution, formats and probe size are read from
 * the MLB object; machine properties come from the context. The working plane and compensation
 * type are kept on the agent, and tolerance keys 1 and 2 use the letters of whatever plane
 * SetActivePlane last set.
 */
#include "Agent.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"
#include "support/modTouchInput.h"

using automation::Args;
using automation::Variant;

namespace {

constexpr double kMillimetresPerInch = 25.4;

// One tolerance key a host may name, the axis letter it writes to, and whether it sets the plus or
// the minus side.
struct ToleranceKey
{
    const char *key;
    char axis; // '1' / '2': first / last letter of the working plane
    bool plus;
};

// TP+TOL and FM+TOL have only a plus entry, so no key sets their minus side.
constexpr ToleranceKey kToleranceKeys[] = {
    {"DIAMETER+TOL", 'D', true}, {"DIAMETER-TOL", 'D', false}, {"X+TOL", 'X', true}, {"X-TOL", 'X', false},
    {"Y+TOL", 'Y', true},        {"Y-TOL", 'Y', false},        {"Z+TOL", 'Z', true}, {"Z-TOL", 'Z', false},
    {"A+TOL", 'A', true},        {"A-TOL", 'A', false},        {"1+TOL", '1', true}, {"1-TOL", '1', false},
    {"2+TOL", '2', true},        {"2-TOL", '2', false},        {"R+TOL", 'R', true}, {"R-TOL", 'R', false},
    {"TP+TOL", 'P', true},       {"FM+TOL", 'F', true},
};

QString decimalsFormat(qint16 decimals)
{
    // Gives one zero per decimal after the point: 3 gives "0.000", while zero or a negative count
    // gives "0.".
    return QStringLiteral("0.") + QString(qMax<int>(decimals, 0), QLatin1Char('0'));
}

} // namespace

void Agent::SetTolerance(const QString &sKey, double dValue)
{
    automation::Dispatch &fmc = automation::deref(FMC(), m_variant.progId);
    // Keys match case-insensitively: "x+tol" finds X+TOL.
    const QString key = sKey.toUpper();
    for (const ToleranceKey &entry : kToleranceKeys) {
        if (key != QLatin1String(entry.key))
            continue;
        // With the plane ZX, key 1+TOL writes to Z and 2+TOL to X.
        QString axis;
        if (entry.axis == '1')
            axis = m_activePlane.left(1);
        else if (entry.axis == '2')
            axis = m_activePlane.right(1);
        else
            axis = QString(QLatin1Char(entry.axis));
        Args pair{Variant(axis), Variant(0.0), Variant(0.0)};
        // Fetches the axis's current pair so that the side not named keeps its value; only the
        // named side takes dValue.
        fmc.callByRef(QStringLiteral("GetBPTolerances"), pair);
        const Variant plus = entry.plus ? Variant(dValue) : pair.at(1);
        const Variant minus = entry.plus ? pair.at(2) : Variant(dValue);
        fmc.call(QStringLiteral("SetBPTolerances"), {Variant(axis), plus, minus});
        return;
    }
    // A key matching no entry ends here: SetBPTolerances is called with an empty axis and 0 on
    // both sides.
    fmc.call(QStringLiteral("SetBPTolerances"), {Variant(QString()), Variant(0.0), Variant(0.0)});
}

void Agent::AxisCount(qint16 iAxis, qint16 iValue)
{
    // Axis numbers other than 1 and 2 are ignored.
    if (iAxis == 1)
        automation::deref(FMC(), m_variant.progId).put(QStringLiteral("RP1stAxisCount"), iValue);
    else if (iAxis == 2)
        automation::deref(FMC(), m_variant.progId).put(QStringLiteral("RP2ndAxisCount"), iValue);
}

void Agent::SetOrder(qint16 iIndex)
{
    // Index 0 to 3 maps to order 1, 2, -1, -2; any other index leaves RPOrder unchanged.
    static constexpr qint16 kOrders[] = {1, 2, -1, -2};
    if (iIndex >= 0 && iIndex < 4)
        automation::deref(FMC(), m_variant.progId).put(QStringLiteral("RPOrder"), kOrders[iIndex]);
}

void Agent::SetActivePlane(qint16 iValue)
{
    // Any value other than 1 or 2 selects XY.
    m_activePlane = iValue == 1   ? QStringLiteral("YZ")
                    : iValue == 2 ? QStringLiteral("ZX")
                                  : QStringLiteral("XY");
}

void Agent::SetProbeCompType(qint16 iValue)
{
    // Only 0 (int) and 1 (ext) are accepted; other values raise subscript out of range and keep
    // the current type.
    if (iValue != 0 && iValue != 1)
        throw automation::AutomationError::standard(automation::ErrSubscriptOutOfRange, m_variant.progId);
    m_probeCompType = iValue == 0 ? QStringLiteral("int") : QStringLiteral("ext");
}

bool Agent::FeatureInternal() const
{
    return m_probeCompType.toUpper() == QLatin1String("INT");
}

double Agent::Altitude()
{
    automation::Dispatch &mlb = automation::deref(MLB(), m_variant.progId);
    // Reading also copies the value, unconverted, into FMC; only the caller's copy is converted,
    // so with Inches set, 254 comes back as 10.
    const double altitude = mlb.get(QStringLiteral("Altitude")).toDouble();
    automation::deref(FMC(), m_variant.progId).put(QStringLiteral("Altitude"), altitude);
    return mlb.get(QStringLiteral("Inches")).toBool() ? altitude / kMillimetresPerInch : altitude;
}

void Agent::setAltitude(double value)
{
    automation::Dispatch &fmc = automation::deref(FMC(), m_variant.progId);
    const bool inches = fmc.get(QStringLiteral("InchMode")).toBool();
    // Keyed on FMC's InchMode rather than MLB's Inches: in inch mode, 10 is stored as 254.
    fmc.put(QStringLiteral("Altitude"), inches ? value * kMillimetresPerInch : value);
}

qint16 Agent::Resolution()
{
    // Index 1 of S6A gives the linear decimals; AngularFormat reads index 2.
    return automation::deref(m_mlb, m_variant.progId)
        .get(QStringLiteral("S6A"), {Variant(qint16(1))})
        .toInteger();
}

QString Agent::LinearFormat()
{
    return decimalsFormat(Resolution());
}

QString Agent::AngularFormat()
{
    return decimalsFormat(automation::deref(m_mlb, m_variant.progId)
                              .get(QStringLiteral("S6A"), {Variant(qint16(2))})
                              .toInteger());
}

bool Agent::DCCAvailable()
{
    const Variant value =
        automation::deref(m_context, m_variant.progId)
            .call(QStringLiteral("MachineProperty"), {Variant(QStringLiteral("DCCAvailable"))});
    // A null or empty answer from the context counts as false.
    return value.isNull() || value.isEmpty() ? false : value.toBool();
}

bool Agent::RotaryTable()
{
    const Variant value =
        automation::deref(m_context, m_variant.progId)
            .call(QStringLiteral("MachineProperty"), {Variant(QStringLiteral("RotaryTableAvailable"))});
    return value.isNull() || value.isEmpty() ? false : value.toBool();
}

double Agent::ProbeRadius()
{
    // PR refreshes s7 first, and the result is half of s7: when s7 reads 6, the radius is 3.
    InternalSendCommand(QStringLiteral("PR"));
    return getFrom(MLB(), "s7").toDouble() * 0.5;
}

void Agent::TouchKeyPad(const QString &sPrompt, const automation::DispatchPtr &ctrl)
{
    // Only on a touch screen; no member of the agent turns Touch on, so for now a host never sees
    // the keypad from here.
    modTouchInput::TouchKeyPad(sPrompt, ctrl, m_touch);
}

void Agent::TouchKeyboard(const QString &sPrompt, const automation::DispatchPtr &ctrl)
{
    modTouchInput::TouchKeyboard(sPrompt, ctrl, m_touch);
}

bool Agent::CreateUnknownPlot(const automation::DispatchPtr &ctl, const QString &FileName, qint16 iViewNo)
{
    // One plot component serves every view the operator asks for while the agent lives.
    if (!m_plot)
        m_plot = automation::CreateObject(QStringLiteral("Drubble.PlotUnknown"));
    // The agent passes itself as the plot's first argument, taken from its shared owner.
    automation::DispatchPtr self = weak_from_this().lock();
    Args args{Variant(self), Variant(ctl), Variant(false), Variant(FileName), Variant(iViewNo)};
    return m_plot->callByRef(QStringLiteral("Plot"), args).toBool();
}
