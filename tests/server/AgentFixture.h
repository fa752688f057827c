#pragma once

#include "FakeHost.h"
#include "UiFixture.h"

#include "server/Agent.h"

#include <gtest/gtest.h>

#include <memory>

// An agent under test talks to a fake host and shows fake forms; every test starts from the
// scaffold's English texts and fresh shared state, and a form that has seen no page yet.
class AgentFixture : public testsupport::UiFixture
{
protected:
    void SetUp() override
    {
        Agent::setFormFactoryForTesting([](WizardKind) { return std::make_unique<FakeForm>(); });
        FakeForm::initializeResult = true;
        FakeForm::onPage = nullptr;
        FakeForm::duringLoad = nullptr;
        FakeForm::pagesLoaded.clear();
        FakeForm::unloads = 0;
        // A host always names its program information file; the finish page counts names in it.
        host.context->setValue(QStringLiteral("ProgramInformationFile"),
                               automation::Variant(m_dir.filePath(QStringLiteral("program.ini"))));
    }

    void TearDown() override { Agent::setFormFactoryForTesting(nullptr); }

    // Creates an agent of type A and initializes it through the host's call.
    template<class A>
    std::shared_ptr<A> initialize(const QString &commandLine = QString())
    {
        auto agent = std::make_shared<A>();
        host.agent = agent;
        EXPECT_TRUE(agent->Initialize(host.context, commandLine));
        return agent;
    }

    FakeHost host;
};
