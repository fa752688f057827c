#include "TestEnvironment.h"

#include "platform/ui/OffscreenPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests run offscreen unless another platform is asked for, on a desktop too, so that their
    // windows never take the focus from the person at the machine.
    ui::useOffscreenPlatform(ui::OffscreenWhen::NoPlatformChosen);
    // Nothing a test does may touch the user's own settings: the registry store of this process
    // lives in a directory of its own.
    testsupport::isolateProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
