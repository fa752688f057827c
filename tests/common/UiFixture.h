#pragma once

#include "EnglishLocale.h"
#include "TestEnvironment.h"

#include "platform/ui/ScreenPointer.h"
#include "support/SharedVariables.h"
#include "support/modUtilities.h"

#include <gtest/gtest.h>

namespace testsupport {

// The set-up every test of the system's windows and agents starts from: English texts, "." as
// decimal point, the process's shared state as a new process has it (shared variables, no help
// file chosen), and a temporary directory of its own. Whatever a test leaves behind in that
// state, including the screen pointer, is reset when it ends, so the tests run in any order.
//
// The work is done in the constructor and destructor, so a fixture's own members are built in
// English and torn down before the reset; a fixture's SetUp and TearDown need not call ours.
class UiFixture : public ::testing::Test
{
protected:
    UiFixture() { resetSharedState(); }
    ~UiFixture() override
    {
        resetSharedState();
        ui::setScreenPointer(ui::ScreenPointer::Default);
    }

    EnglishLocale m_english;
    TempDir m_dir;

private:
    static void resetSharedState()
    {
        shared() = SharedVariables{};
        modUtilities::ResetHelpFile();
    }
};

} // namespace testsupport
