#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ippserver {

// One scripted deviation of the tests' I++ DME server from a plain, healthy machine. The rules
// are given one a line, in the --script file or through IppServer::addRule; '#' starts a comment:
//
//   fail <Method> [<n>] <severity> <number> "<text>"  the n-th <Method> answers that error
//   delay <Method> [<n>] <ms>                          its data and "%" come <ms> late
//   hold <Method> [<n>]                                never completes until an AbortE (or the client goes)
//   drop <Method> [<n>]                                the connection closes on receiving it (after the ack)
//   event <Method> [<n>] <line without tag>            "E0000 <line>" follows its "%"
//   noack <Method> [<n>]                               its "&" comes 200 ms late
//
// <n> counts the commands of that method received after the rule was added, from 1; without it
// the next one is meant. A rule fires once.
struct ScriptRule
{
    enum class Kind { Fail, Delay, Hold, Drop, Event, NoAck };

    Kind kind = Kind::Fail;
    QByteArray method;
    int occurrence = 1;
    // fail
    int severity = 0;
    int number = 0;
    QString text;
    // delay, noack
    int milliseconds = 0;
    // event
    QByteArray eventLine;

    static constexpr int NoAckMilliseconds = 200;

    // Reads one rule line (without comment or blank: nothing and no error).
    static std::optional<ScriptRule> parse(const QString &line, QString *error);
};

} // namespace ippserver
