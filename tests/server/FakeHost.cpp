#include "FakeHost.h"

#include "platform/automation/ClassFactory.h"
#include "wizards/WizardAgent.h"

#include <QTimer>
#include <QWidget>

using automation::Args;
using automation::Variant;

Variant FakeObject::invoke(const QString &member, automation::CallKind kind, Args &args)
{
    QStringList texts;
    for (const Variant &arg : std::as_const(args))
        texts << arg.toDebugText();
    const QString key = member.toLower();
    if (kind == automation::CallKind::PropertyPut) {
        calls << member + QLatin1Char('=') + texts.join(QLatin1Char(','));
        m_properties.insert(key, args.constLast());
        return Variant();
    }
    calls << member + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
    if (const auto handler = m_handlers.constFind(key); handler != m_handlers.cend())
        return (*handler)(args);
    return m_properties.value(key);
}

FakeHost::FakeHost()
{
    context->setProperty(QStringLiteral("Language"), Variant(qint32(1033)));
    context->setProperty(QStringLiteral("LastAbortStatus"), Variant(false));
    context->onCall(QStringLiteral("CommandPost"), [this](Args &args) {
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
    context->onCall(QStringLiteral("CommandAbort"), [this](Args &args) {
        aborted << args.value(0).toLong();
        return Variant();
    });
    context->onCall(QStringLiteral("AgentComplete"), [this](Args &args) {
        completions << args.value(0).toBool();
        return Variant();
    });
    context->onCall(QStringLiteral("MachineProperty"), [this](Args &args) {
        return context->property(QStringLiteral("machine.") + args.value(0).toString());
    });
    coreData->onCall(QStringLiteral("Initialize"), [](Args &) { return Variant(true); });
    coreData->onCall(QStringLiteral("S6A"), [this](Args &args) {
        return coreData->property(QStringLiteral("S6A(%1)").arg(args.value(0).toLong()));
    });
    coreData->setProperty(QStringLiteral("s1"), Variant(qint16(2)));
    coreData->setProperty(QStringLiteral("Inches"), Variant(false));
    feature->onCall(QStringLiteral("Initialize"), [](Args &) { return Variant(true); });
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
