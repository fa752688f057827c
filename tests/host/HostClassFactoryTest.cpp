/*
 * Checks that a HostClassFactory built with a list of ProgIDs creates objects only for the ProgIDs
 * on that list, even when the process-wide class registry knows more. The fixture registers two
 * classes whose factories make FakeDispatch objects tagged with their ProgID. It unregisters them
 * again so that later tests start from the same registry. The test then calls the factory's
 * CreateObject member by name with a table of ProgIDs: served, upper-cased, registered but not
 * offered, and unregistered.
 */
#include "host/core/HostClassFactory.h"

#include "FakeDispatch.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"

#include <gtest/gtest.h>

using automation::AutomationError;
using automation::DispatchPtr;
using automation::Variant;

namespace {

const QString kServed = QStringLiteral("Test.Served");
const QString kRegisteredElsewhere = QStringLiteral("Test.NotOffered");

// Two classes registered in this process; the factory offers only one of them.
class HostClassFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both ProgIDs are registered, so refusing kRegisteredElsewhere shows that the factory's
        // own list decides what is created, not the registry.
        for (const QString &progId : {kServed, kRegisteredElsewhere})
            automation::registerClass(
                progId, [progId] { return std::make_shared<testsupport::FakeDispatch>(progId); });
    }

    void TearDown() override
    {
        for (const QString &progId : {kServed, kRegisteredElsewhere})
            automation::unregisterClass(progId);
    }
};

} // namespace

TEST_F(HostClassFactoryTest, CreatesTheGivenProgIdsOnlyAndRefusesOthersWith429)
{
    auto factory = std::make_shared<host::HostClassFactory>(QStringList{kServed});
    const struct
    {
        QString progId;
        bool created;
    } table[] = {
        {kServed, true},
        {kServed.toUpper(), true},
        {kRegisteredElsewhere, false},
        {QStringLiteral("Tramiq.TouchScan"), false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.progId.toStdString());
        try {
            // By name, as the agents' server calls it.
            const Variant made = factory->call(QStringLiteral("CreateObject"), {Variant(row.progId)});
            ASSERT_TRUE(row.created) << "created what it does not serve";
            const auto object = std::dynamic_pointer_cast<testsupport::FakeDispatch>(made.toObject());
            ASSERT_NE(object, nullptr);
            // The upper-cased row still gets the object made for kServed, so the factory matches
            // ProgIDs ignoring case.
            EXPECT_EQ(object->source(), kServed);
        } catch (const AutomationError &error) {
            EXPECT_FALSE(row.created) << qPrintable(error.description());
            EXPECT_EQ(error.number(), 429);
            // A refusal carries error number 429 and, as its source, the ProgID exactly as it was
            // requested.
            EXPECT_EQ(error.source(), row.progId);
        }
    }
}
