// The agents' server: creates the scan agents for hosts in other processes on the D-Bus session
// bus (org.tramiq.Agents), usually started by the bus itself when a host first calls that name.
// The product is the server alone: nothing in it lets another process drive its windows.
#include "AgentServerProgram.h"

int main(int argc, char **argv)
{
    return runAgentServer(argc, argv);
}
