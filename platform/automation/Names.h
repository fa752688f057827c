#pragma once

#include <QString>

namespace automation {

// Names of members, settings and commands are not case-sensitive, as everywhere in call-by-name
// automation: "backoff" names Backoff.
inline bool sameName(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace automation
