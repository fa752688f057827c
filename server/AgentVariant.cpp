#include "AgentVariant.h"

const AgentVariant &AgentVariant::touchScan()
{
    static const AgentVariant variant{AgentKind::TouchScan,
                                      QStringLiteral("Tramiq.TouchScan"),
                                      QStringLiteral("Tramiq"),
                                      WizardKind::TouchScan,
                                      true,
                                      QStringLiteral("AG LOVATT"),
                                      true,
                                      6,
                                      4,
                                      false,
                                      false,
                                      16};
    return variant;
}

const AgentVariant &AgentVariant::softScan()
{
    static const AgentVariant variant{AgentKind::SoftScan,
                                      QStringLiteral("Tramiq.SoftScan"),
                                      QStringLiteral("Tramiq"),
                                      WizardKind::SoftScan,
                                      true,
                                      QStringLiteral("AG SORAVIN"),
                                      true,
                                      6,
                                      4,
                                      true,
                                      true,
                                      17};
    return variant;
}

const AgentVariant &AgentVariant::measure()
{
    static const AgentVariant variant{AgentKind::Measure,
                                      QStringLiteral("Tramiq.Measure"),
                                      QStringLiteral("Wolvane"),
                                      WizardKind::Unknown,
                                      false,
                                      QString(),
                                      false,
                                      5,
                                      3,
                                      false,
                                      false,
                                      0};
    return variant;
}
