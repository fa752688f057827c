#pragma once

#include <QString>

#include <functional>
#include <memory>

class AgentServer;
class QDBusConnection;
class QObject;

// What a program built on the agents' server adds to it once the server is on the bus (the
// tests' server adds its operator endpoint). It is made after the server has started and
// destroyed before the server; null, with the reason in error, stops the program.
using AgentServerAddition = std::function<std::unique_ptr<QObject>(
    AgentServer &server, const QDBusConnection &connection, QString *error)>;

// The whole of the agents' server program: reads the command line, starts the server on the
// session bus and runs until the server is done; returns the exit code. Every program that is
// this server calls it, so that they differ only in what they add.
int runAgentServer(int argc, char **argv, const AgentServerAddition &addition = {});
