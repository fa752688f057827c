#include "Agent.h"

#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"
#include "wizards/WizardForm.h"

#include "platform/automation/ClassFactory.h"
#include "platform/ui/ScreenPointer.h"

#include <QDialog>

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;

namespace {

Agent::FormFactory &formFactory()
{
    static Agent::FormFactory factory = [](WizardKind kind) { return createWizardForm(kind); };
    return factory;
}

const QString kWizardSection = QStringLiteral("MeasureWizard");

} // namespace

Agent::Agent(const AgentVariant &variant)
    : m_variant(variant)
    , m_cursor([this]() -> automation::Dispatch & { return automation::deref(FMC(), m_variant.progId); })
    , m_player({.variant = m_variant,
                .channel = *this,
                .form = *this,
                .run = m_run,
                .cursor = m_cursor,
                .openInsertDialog = [this](const QString &insertKey) {
                    currentAgentDialogs().insertCommand(*this, insertKey);
                }})
{}

Agent::~Agent()
{
    // A host that drops the agent without Terminate still gets its windows closed.
    if (!m_run.terminating)
        Terminate();
}

void Agent::setDialogsForTesting(const AgentDialogs &dialogs)
{
    currentAgentDialogs() = dialogs.completedWithStandard();
}

void Agent::setFormFactoryForTesting(FormFactory factory)
{
    formFactory() = factory ? std::move(factory) : [](WizardKind kind) { return createWizardForm(kind); };
}

bool Agent::Initialize(const DispatchPtr &obj, const QString &sCmd)
{
    // The busy pointer goes away however Initialize ends, also through an error of the host.
    const ui::ScreenPointerGuard busy(ui::ScreenPointer::ArrowHourglass);
    m_context = obj;
    m_reportRows = std::make_shared<automation::KeyedList>();
    m_reportColumns = std::make_shared<automation::KeyedList>();
    m_mode = 0;
    m_probeCompType = QStringLiteral("off");
    m_activePlane.clear();
    m_process = 0;
    m_run.pointsNeeded = -1;
    m_okToBack = false;
    if (m_variant.publishesReportCircles)
        m_reportCircles = false;

    readSavedDefaults();

    modStringRes::MarkStringsReady();
    qint32 language = automation::deref(m_context).get(QStringLiteral("Language")).toLong();
    modStringRes::SetLanguage(language);

    FMC();
    if (m_fmc) {
        m_fmc->call(QStringLiteral("Initialize"));
        Args newFeature{Variant(qint16(-1))};
        m_fmc->callByRef(QStringLiteral("NewFeature"), newFeature);
    }
    automation::deref(m_fmc).put(QStringLiteral("InchMode"), getFrom(MLB(), "Inches").toBool());

    if (m_variant.honoursNoCode)
        shared().NoCodeMode = sCmd.trimmed().toUpper() == QLatin1String("/NOCODE");

    m_form = formFactory()(m_variant.wizard);
    const qint32 formLanguage = m_context->get(QStringLiteral("Language")).toLong();
    if (m_form && m_form->Initialize(this, formLanguage))
        return true;
    PostErrorEvent(5000, m_variant.progId, modStringRes::LoadText(113020));
    releaseForm();
    return false;
}

void Agent::Terminate()
{
    m_run.terminating = true;
    try {
        if (m_closeOpenDialog)
            m_closeOpenDialog();
        releaseForm();
    } catch (...) {
        // Terminate always completes; a window that fails to close is simply dropped.
    }
    for (automation::DispatchPtr *object : {&m_mlb, &m_fmc, &m_context, &m_plot}) {
        if (*object)
            m_released.append(std::move(*object));
        object->reset();
    }
}

void Agent::releaseForm()
{
    if (!m_form)
        return;
    std::unique_ptr<WizardForm> form = std::move(m_form);
    // Terminate may arrive while one of the form's own dialogs runs its modal loop further up the
    // stack (the Save As dialog, its overwrite question). Those dialogs are asked to close, and the
    // form is deleted only once control is back in the event loop, never under their feet.
    if (QWidget *window = form->window()) {
        for (QDialog *dialog : window->findChildren<QDialog *>()) {
            if (dialog->isVisible())
                dialog->reject();
        }
    }
    form->Unload();
    if (auto *object = dynamic_cast<QObject *>(form.get())) {
        form.release();
        object->deleteLater();
    }
}

void Agent::PostEnable()
{
    if (m_form)
        m_form->PostEnable();
}

void Agent::PostDisable()
{
    if (m_form)
        m_form->PostDisable();
}

void Agent::ShowSelf()
{
    if (m_showOpenDialog)
        m_showOpenDialog();
    else if (m_form)
        m_form->ShowSelf();
}

void Agent::PostErrorEvent(qint32 number, const QString &source, const QString &description)
{
    try {
        const Variant event(
            automation::VariantArray{Variant(number), Variant(source), Variant(description), Variant()});
        Args args{Variant(qint16(9)), event};
        automation::deref(m_context).callByRef(QStringLiteral("MonitorEventPost"), args);
    } catch (const automation::AutomationError &) {
        // The host's log is a courtesy; failing to write it must not end anything.
    }
}

DispatchPtr Agent::FMC()
{
    if (m_fmc)
        return m_fmc;
    m_fmc = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
    if (!m_fmc->call(QStringLiteral("Initialize")).toBool()) {
        PostErrorEvent(5000, m_variant.progId, modStringRes::LoadText(113022));
        return nullptr;
    }
    return m_fmc;
}

DispatchPtr Agent::MLB()
{
    if (m_mlb)
        return m_mlb;
    m_mlb = automation::CreateObject(QStringLiteral("Stenrow.Stenrow"));
    automation::Dispatch &context = automation::deref(m_context, m_variant.progId);
    const Variant process = context.get(QStringLiteral("CommonDataProcess"));
    const Variant handle = context.get(QStringLiteral("CommonDataHandle"));
    if (!m_mlb->call(QStringLiteral("Initialize"), {process, handle}).toBool()) {
        PostErrorEvent(5000, m_variant.progId, modStringRes::LoadText(113021));
        return nullptr;
    }
    return m_mlb;
}

Variant Agent::getFrom(const DispatchPtr &object, const char *member) const
{
    return automation::deref(object, m_variant.progId).get(QString::fromLatin1(member));
}

void Agent::readSavedDefaults()
{
    const QString file =
        automation::deref(m_context).get(QStringLiteral("ProgramInformationFile")).toString();
    if (file.isEmpty())
        return;
    auto read = [&](const QString &key, bool whenMissing) {
        const QString value = modUtilities::ReadIniString(file, kWizardSection, key);
        return value.isEmpty() ? whenMissing : value.toUpper() == QLatin1String("TRUE");
    };
    shared().SoftProbeDefault = read(QStringLiteral("SoftProbe"), false);
    shared().ProbeCompDefault = read(QStringLiteral("ProbeComp"), true);
}

void Agent::writeSavedDefaults()
{
    const QString file =
        automation::deref(m_context).get(QStringLiteral("ProgramInformationFile")).toString();
    if (file.isEmpty())
        return;
    auto text = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    modUtilities::WriteIniString(file, kWizardSection, QStringLiteral("SoftProbe"),
                                 text(shared().SoftProbeDefault));
    modUtilities::WriteIniString(file, kWizardSection, QStringLiteral("ProbeComp"),
                                 text(shared().ProbeCompDefault));
}

qint16 Agent::ScanMode() const
{
    return shared().CurrentScanMode;
}

void Agent::setScanMode(qint16 value)
{
    shared().CurrentScanMode = value;
}

qint16 Agent::PointsNeeded() const
{
    return m_run.pointsNeededValue();
}
