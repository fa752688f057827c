#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace host {

// What the host tells its feature objects about the next command list: a list given in full by
// a script, and whether building a list fails. Shared by the session and every feature object
// it hands out, since the agent creates its feature object after the script has spoken.
struct CommandListPlan
{
    // Every MakeCommandList fails while this is set.
    bool makeFails = false;
    // When planned, the next MakeCommandList produces exactly these records (flag word, text)
    // and the plan is used up.
    bool planned = false;
    QList<std::pair<qint32, QString>> records;
};

} // namespace host
