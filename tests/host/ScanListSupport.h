#pragma once

#include "host/core/FeatureObject.h"

#include "platform/automation/Variant.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace hosttest {

// Finishes a scan definition as a wizard leaves it (the properties given, then the points and
// the normal), starts the feature of the type and makes its list as the agent asks for it. The
// records come back as "<flags> <text>".
inline QStringList makeScanList(host::FeatureObject &feature, qint16 type,
                                const std::map<const char *, automation::Variant> &properties,
                                const std::array<double, 3> &first, const std::array<double, 3> &second,
                                const std::array<double, 3> &normal)
{
    for (const auto &[name, value] : properties)
        feature.setProperty(QString::fromLatin1(name), value);
    feature.SetFirstPosition(first[0], first[1], first[2]);
    feature.SetSecondPosition(second[0], second[1], second[2]);
    feature.SetSurfaceNormal(normal[0], normal[1], normal[2]);
    feature.NewFeature(type);
    EXPECT_EQ(feature.MakeCommandList(0), 0);
    QStringList texts;
    for (const host::CommandList::Record &r : feature.commandList().records())
        texts << QString::number(r.flags) + QLatin1Char(' ') + r.text;
    return texts;
}

} // namespace hosttest
