#pragma once

#include "host/core/CoreData.h"
#include "host/core/Machine.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace hosttest {

// The simulated machine with registers of its own, as it starts in a fresh host, for the tests of
// its commands, settings, motions and teaching.
class MachineFixture : public ::testing::Test
{
protected:
    // Setting a bad value raises that error number and keeps the value the setting had.
    void expectRefused(const char *name, const automation::Variant &value, qint32 number)
    {
        const QString setting = QString::fromLatin1(name);
        const automation::Variant before = machine.value(setting);
        try {
            machine.setValue(setting, value);
            ADD_FAILURE() << name << " accepted a bad value";
        } catch (const automation::AutomationError &error) {
            EXPECT_EQ(error.number(), number) << name;
        }
        EXPECT_EQ(machine.value(setting), before) << name;
    }

    std::shared_ptr<host::CoreData> registers = std::make_shared<host::CoreData>();
    host::Machine machine{registers};
};

} // namespace hosttest
