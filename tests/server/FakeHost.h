#pragma once

#include "FakeCommandList.h"
#include "FakeMotionEditView.h"

#include "FakeDispatch.h"

#include "platform/automation/Dispatch.h"
#include "wizards/WizardForm.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// The three host objects an agent talks to, registered by ProgID for one test.
struct FakeHost
{
    FakeHost();
    ~FakeHost();

    std::shared_ptr<testsupport::FakeDispatch> context =
        std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Context"));
    std::shared_ptr<testsupport::FakeDispatch> coreData =
        std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Stenrow.Stenrow"));
    std::shared_ptr<testsupport::FakeDispatch> feature =
        std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Harnix.Harnix"));
    FakeCommandList commandList{*feature};

    // Posted commands with their ids; completeAutomatically completes each on the next turn.
    QList<automation::Variant> posted;
    QList<qint32> aborted;
    bool completeAutomatically = true;
    // Plays the machine: called with each posted command before it completes.
    std::function<void(const automation::Variant &)> onPost;
    std::weak_ptr<automation::Dispatch> agent;
    QList<bool> completions; // the cancelled flags of AgentComplete
};

// A wizard form without a window of its own beyond a plain widget: records page loads and lets
// the test act when a page is shown.
class FakeForm : public WizardForm
{
public:
    bool Initialize(WizardAgent *agent, qint32 lLanguageID) override;
    void PageLoad(qint16 &iStep) override;
    void DisableAll(bool bDisable) override
    {
        calls << (bDisable ? QStringLiteral("DisableAll(true)") : QStringLiteral("DisableAll(false)"));
    }
    void PostEnable() override { calls << QStringLiteral("PostEnable"); }
    void PostDisable() override { calls << QStringLiteral("PostDisable"); }
    void ShowSelf() override { calls << QStringLiteral("ShowSelf"); }
    QWidget *window() override;
    QString caption() const override { return QStringLiteral("Fake Wizard"); }
    MotionEditView *motionEdit() override { return &view; }
    void Unload() override;

    static inline bool initializeResult = true;
    // Called (deferred to the next turn) after each page load with the page number.
    static inline std::function<void(WizardAgent *, qint16)> onPage;
    // Called inside PageLoad, as a page's own sends run while it loads.
    static inline std::function<void(WizardAgent *, qint16)> duringLoad;
    static inline QList<qint16> pagesLoaded;
    static inline int unloads = 0;
    // The page that is the motion edit page: its load has the agent fill the list.
    static inline qint16 motionEditPage = 0;

    WizardAgent *agent = nullptr;
    QStringList calls;
    FakeMotionEditView view;

private:
    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
