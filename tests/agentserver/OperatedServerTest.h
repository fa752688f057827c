#pragma once

#include "AgentServerFixture.h"

// Clients of the tests' agents' server (tests/operated), the product's server with the operator
// endpoint besides. CMake runs the suites whose name starts with Operated on a bus that starts
// that server instead of the product; a test here fails at once where the bus would start
// another program, instead of failing later for want of the endpoint.
class OperatedServerTest : public AgentServerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AgentServerFixture::SetUp());
        const QString program = activatedProgram();
        ASSERT_TRUE(program.endsWith(QLatin1String("/tramiq-agents-operated")))
            << "the bus would start " << qPrintable(program) << ", not the tests' server";
    }
};
