#include "agentserver/AgentServer.h"
#include "server/Agent.h"
#include "server/AgentVariant.h"

#include <QFile>

#include <gtest/gtest.h>

// The bus interfaces are made from the agents' member tables; the copies in docs/bus are what
// other programs read, so they must be what the server shows. TRAMIQ_WRITE_BUS_DOCS=1 rewrites
// them after a change of the tables.

namespace {

struct InterfaceCase
{
    const AgentVariant &(*variant)();
    const char *file;
};

const InterfaceCase kInterfaces[] = {
    {&AgentVariant::touchScan, "org.tramiq.TouchScan.xml"},
    {&AgentVariant::softScan, "org.tramiq.SoftScan.xml"},
    {&AgentVariant::measure, "org.tramiq.Measure.xml"},
};

// The member names of the table in interface order, each once (a property's get and put are one
// D-Bus property).
QStringList publishedNames(const AgentVariant &variant)
{
    QStringList names;
    for (const auto &entry : Agent::dispatchTable(variant).entries()) {
        if (!names.contains(entry.name))
            names << entry.name;
    }
    return names;
}

} // namespace

TEST(GeneratedInterface, HasEveryPublishedMemberInInterfaceOrder)
{
    for (const InterfaceCase &c : kInterfaces) {
        const AgentVariant &variant = c.variant();
        SCOPED_TRACE(qPrintable(variant.progId));
        const DispatchInterface &interface = AgentServer::interfaceOf(variant);
        EXPECT_EQ(interface.name(),
                  QStringLiteral("org.tramiq.") + variant.progId.section(QLatin1Char('.'), 1));
        EXPECT_EQ(interface.memberNames(), publishedNames(variant));
        for (const auto &entry : Agent::dispatchTable(variant).entries()) {
            const bool method = entry.kind == automation::CallKind::Method;
            EXPECT_EQ(interface.method(entry.name) != nullptr, method) << qPrintable(entry.name);
            EXPECT_EQ(interface.property(entry.name) != nullptr, !method) << qPrintable(entry.name);
        }
    }
}

TEST(GeneratedInterface, CarriesPlainValuesInTheirOwnTypes)
{
    const DispatchInterface &touchScan = AgentServer::interfaceOf(AgentVariant::touchScan());
    struct PropertyCase
    {
        const char *name;
        const char *type;
        bool writable;
    };
    for (const PropertyCase &p : {PropertyCase{"Name", "s", false}, PropertyCase{"ScanMode", "n", true},
                                  PropertyCase{"Cancel", "b", true}, PropertyCase{"Altitude", "d", true},
                                  PropertyCase{"Context", "v", false}}) {
        const DispatchInterface::Property *property = touchScan.property(QLatin1String(p.name));
        ASSERT_NE(property, nullptr) << p.name;
        EXPECT_EQ(DispatchInterface::typeOf(property->type), QLatin1String(p.type)) << p.name;
        EXPECT_TRUE(property->readable) << p.name;
        EXPECT_EQ(property->writable, p.writable) << p.name;
    }
    // An object argument and an optional one travel as "v".
    const DispatchInterface::Member *initialize = touchScan.method(QStringLiteral("Initialize"));
    ASSERT_NE(initialize, nullptr);
    EXPECT_EQ(DispatchInterface::inSignature(*initialize), QStringLiteral("vs"));
    EXPECT_EQ(DispatchInterface::typeOf(initialize->result), QStringLiteral("b"));
    const DispatchInterface::Member *send = touchScan.method(QStringLiteral("InternalSendCommand"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(DispatchInterface::inSignature(*send), QStringLiteral("vv"));
    // Only the measure agent publishes ReportCircles, only the scan agents ScanMode.
    const DispatchInterface &measure = AgentServer::interfaceOf(AgentVariant::measure());
    EXPECT_NE(measure.property(QStringLiteral("ReportCircles")), nullptr);
    EXPECT_EQ(measure.property(QStringLiteral("ScanMode")), nullptr);
    EXPECT_EQ(touchScan.property(QStringLiteral("ReportCircles")), nullptr);
}

TEST(GeneratedInterface, TheDocumentedInterfacesAreTheGeneratedOnes)
{
    const bool write = qEnvironmentVariableIntValue("TRAMIQ_WRITE_BUS_DOCS") == 1;
    for (const InterfaceCase &c : kInterfaces) {
        const QString generated = AgentServer::interfaceOf(c.variant()).xml();
        QFile file(QStringLiteral(TRAMIQ_SOURCE_DIR "/docs/bus/") + QLatin1String(c.file));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(generated.toUtf8());
            file.close();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        EXPECT_EQ(QString::fromUtf8(file.readAll()), generated)
            << c.file << " differs from the agent's table; run test_agentserver with TRAMIQ_WRITE_BUS_DOCS=1";
    }
}
