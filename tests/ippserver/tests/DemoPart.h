#pragma once

#include "cmm/part/PartModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

// The demo part the build writes beside the test binaries, read once for all tests.
inline std::shared_ptr<const cmm::part::PartModel> demoPart()
{
    static const std::shared_ptr<const cmm::part::PartModel> part = [] {
        QString error;
        auto loaded = cmm::part::PartModel::load(
            QCoreApplication::applicationDirPath() + QStringLiteral("/parts/demo.step"), &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }();
    return part;
}
