#include "server/AgentVariant.h"

#include "wizards/WizardVariant.h"

#include <gtest/gtest.h>

namespace {

struct PageNumbers
{
    const char *name;
    const AgentVariant &(*variant)();
    qint16 dataOutputPage;
    qint16 commandListPage;
    qint16 finishPage;
};

void PrintTo(const PageNumbers &numbers, std::ostream *out)
{
    *out << numbers.name;
}

class AgentPageNumbers : public ::testing::TestWithParam<PageNumbers>
{};

// The run loop steps through the wizard's main pages by number and ends on the page after them;
// the unknown scan wizard's advanced pages follow on the tab strip. Both sides take the numbers
// from the wizard's page table, so an agent and its wizard always name the same pages.
TEST_P(AgentPageNumbers, AgreeWithTheWizardsPageTable)
{
    const PageNumbers &c = GetParam();
    const AgentVariant &agent = c.variant();
    const WizardVariant &wizard = wizardVariant(agent.wizard);

    EXPECT_EQ(agent.dataOutputPage(), c.dataOutputPage);
    EXPECT_EQ(agent.commandListPage(), c.commandListPage);
    EXPECT_EQ(agent.finishPage(), c.finishPage);

    ASSERT_GE(agent.dataOutputPage(), 1);
    ASSERT_GE(agent.commandListPage(), 1);
    EXPECT_EQ(wizard.pages.at(agent.dataOutputPage() - 1).type, PageType::DataOutput);
    EXPECT_EQ(wizard.pages.at(agent.commandListPage() - 1).type, PageType::MotionEdit);
    // The motion edit page is the last main page: the finish comes right after it.
    EXPECT_EQ(agent.finishPage(), agent.commandListPage() + 1);
    for (int index = 0; index < wizard.pages.size(); ++index) {
        const bool mainPage = index + 1 < agent.finishPage();
        EXPECT_EQ(wizard.pages.at(index).onTabStrip(), !mainPage) << "page " << index + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAgent, AgentPageNumbers,
                         ::testing::Values(PageNumbers{"TouchScan", &AgentVariant::touchScan, 4, 5, 6},
                                           PageNumbers{"SoftScan", &AgentVariant::softScan, 4, 5, 6},
                                           PageNumbers{"Measure", &AgentVariant::measure, 3, 4, 5}),
                         [](const auto &info) { return std::string(info.param.name); });

// Every advanced page has a tab with a caption of its own, in page order.
TEST(WizardTabStrip, EveryTabPageHasItsCaptionAndDesignText)
{
    for (const WizardKind kind : {WizardKind::TouchScan, WizardKind::SoftScan, WizardKind::Unknown}) {
        const WizardVariant &wizard = wizardVariant(kind);
        QList<qint32> ids;
        for (const PageSpec &page : wizard.pages) {
            if (!page.onTabStrip())
                continue;
            ids << page.tab.textId;
            ASSERT_NE(page.tab.designText, nullptr);
            EXPECT_TRUE(QString::fromLatin1(page.tab.designText).startsWith(QLatin1Char('[')));
        }
        if (wizard.advancedSettings)
            EXPECT_EQ(ids, (QList<qint32>{124083, 124084, 124085}));
        else
            EXPECT_TRUE(ids.isEmpty()) << wizard.formName.data();
    }
}

} // namespace
