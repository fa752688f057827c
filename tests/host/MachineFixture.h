#pragma once

#include "host/core/CoreData.h"

#include "cmm/machine/Machine.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>

namespace hosttest {

// The simulated machine with registers of its own, as it starts in a fresh host, for the tests of
// its commands, settings, motions and teaching.
class MachineFixture : public ::testing::Test
{
protected:
    struct Refusal
    {
        const char *name;
        automation::Variant value;
        qint32 number;
    };

    // Setting each bad value raises its error number and keeps the value the setting had.
    void expectRefused(std::initializer_list<Refusal> refusals)
    {
        for (const Refusal &refusal : refusals) {
            const QString setting = QString::fromLatin1(refusal.name);
            const automation::Variant before = machine.value(setting);
            try {
                machine.setValue(setting, refusal.value);
                ADD_FAILURE() << refusal.name << " accepted a bad value";
            } catch (const automation::AutomationError &error) {
                EXPECT_EQ(error.number(), refusal.number) << refusal.name;
            }
            EXPECT_EQ(machine.value(setting), before) << refusal.name;
        }
    }

    // Every state the machine publishes by name can be read.
    void expectEveryStateReadable()
    {
        for (const QString &name : cmm::Machine::stateNames())
            EXPECT_NO_THROW(machine.value(name)) << qPrintable(name);
    }

    // A command the machine cannot take: one error naming it, the refusal status, the probe where
    // it stood. The errors reach the test through the machine's error reporter.
    struct RefusedCommand
    {
        const char *command;
        bool inches;
    };
    void expectCommandsRefused(std::initializer_list<RefusedCommand> commands, const QStringList &errors)
    {
        const std::array<double, 3> before{machine.x(), machine.y(), machine.z()};
        for (const RefusedCommand &c : commands) {
            machine.setInches(c.inches);
            registers->setS0(0);
            const qsizetype errorsBefore = errors.size();
            machine.execute(automation::Variant(c.command));
            EXPECT_EQ(registers->S0(), double(cmm::Machine::CommandRefusedStatus)) << c.command;
            ASSERT_EQ(errors.size(), errorsBefore + 1) << c.command;
            EXPECT_TRUE(errors.last().contains(QLatin1String(c.command))) << qPrintable(errors.last());
            EXPECT_EQ((std::array<double, 3>{machine.x(), machine.y(), machine.z()}), before) << c.command;
        }
        machine.setInches(false);
    }

    std::shared_ptr<host::CoreData> registers = std::make_shared<host::CoreData>();
    cmm::Machine machine{registers};
};

} // namespace hosttest
