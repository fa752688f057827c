#include "FakeHost.h"

#include "platform/automation/ClassFactory.h"
#include "wizards/WizardAgent.h"

#include <QTimer>
#include <QWidget>

using automation::Args;
using automation::Variant;

FakeHost::FakeHost()
{
    context->setValue(QStringLiteral("Language"), Variant(qint32(1033)));
    context->setValue(QStringLiteral("LastAbortStatus"), Variant(false));
    context->on(QStringLiteral("CommandPost"), [this](Args &args) {
        posted << args.value(0);
        if (onPost)
            onPost(args.value(0));
        const qint32 id = qint32(posted.size());
        if (completeAutomatically) {
            QTimer::singleShot(0, [this, id] {
                if (auto a = agent.lock())
                    a->call(QStringLiteral("CommandComplete"), {Variant(id)});
            });
        }
        return Variant(id);
    });
    context->on(QStringLiteral("CommandAbort"), [this](Args &args) {
        aborted << args.value(0).toLong();
        return Variant();
    });
    context->on(QStringLiteral("AgentComplete"), [this](Args &args) {
        completions << args.value(0).toBool();
        return Variant();
    });
    context->on(QStringLiteral("MachineProperty"), [this](Args &args) {
        return context->value(QStringLiteral("machine.") + args.value(0).toString());
    });
    coreData->on(QStringLiteral("Initialize"), [](Args &) { return Variant(true); });
    coreData->setValue(QStringLiteral("s1"), Variant(qint16(2)));
    coreData->setValue(QStringLiteral("Inches"), Variant(false));
    feature->on(QStringLiteral("Initialize"), [](Args &) { return Variant(true); });
    automation::registerClass(QStringLiteral("Stenrow.Stenrow"), [this] { return coreData; });
    automation::registerClass(QStringLiteral("Harnix.Harnix"), [this] { return feature; });
}

FakeHost::~FakeHost()
{
    automation::unregisterClass(QStringLiteral("Stenrow.Stenrow"));
    automation::unregisterClass(QStringLiteral("Harnix.Harnix"));
}

bool FakeForm::Initialize(WizardAgent *owner, qint32)
{
    agent = owner;
    view.agent = owner;
    return initializeResult;
}

void FakeForm::PageLoad(qint16 &iStep)
{
    agent->AddHistory(iStep);
    pagesLoaded << iStep;
    if (motionEditPage != 0 && iStep == motionEditPage)
        agent->MELoadCommandList();
    if (duringLoad)
        duringLoad(agent, iStep);
    if (onPage) {
        WizardAgent *owner = agent;
        const qint16 page = iStep;
        // A form unloaded meanwhile (its agent gone with its test) gets no more presses.
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(0, [owner, page, alive] {
            if (alive.lock() && onPage)
                onPage(owner, page);
        });
    }
}

QWidget *FakeForm::window()
{
    if (!m_window)
        m_window = std::make_unique<QWidget>();
    return m_window.get();
}

void FakeForm::Unload()
{
    ++unloads;
    m_alive.reset();
    agent = nullptr;
    view.agent = nullptr;
    m_window.reset();
}
