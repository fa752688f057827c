#include "Agent.h"

#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"
#include "wizards/WizardForm.h"

#include "platform/ui/IdleWait.h"

#include <QWidget>

using automation::Args;
using automation::Variant;

void Agent::MainThread()
{
    // The wizard's whole run is on the stack from here; whoever lets go of the agent meanwhile (a
    // host in another process releasing it after Terminate) must not end it under the run's feet.
    const std::shared_ptr<Agent> keepAlive = weak_from_this().lock();
    try {
        if (m_variant.analogScanActive)
            shared().AnalogScanActive = *m_variant.analogScanActive;
        automation::Dispatch &fmc = automation::deref(FMC(), m_variant.progId);
        fmc.put(QStringLiteral("ScanMode"), true);
        if (m_variant.analogScanActive)
            fmc.put(QStringLiteral("AnalogMode"), *m_variant.analogScanActive);
        fmc.put(QStringLiteral("AppendScanData"), false);
        fmc.put(QStringLiteral("tmpScanDataFile"),
                modUtilities::TempDirectory() + QStringLiteral("/tmpScanData.csv"));
        shared().BuildFeatureEnabled = false;
        m_currentPage = 1;
        SetActivePlane(qint16(getFrom(MLB(), "s1").toInteger() - 2));

        switch (m_variant.softProbeOptions) {
        case SoftProbeOptionsSource::Untouched:
            break;
        case SoftProbeOptionsSource::AskOnlineProbe:
            if (getFrom(MLB(), "MpOnLine").toBool()) {
                InternalSendCommand(QStringLiteral("PB"));
                shared().SoftProbeOptionsAvailable = getFrom(MLB(), "s8").toDouble() == 1.0;
                resetAnalogProbe();
            } else {
                shared().SoftProbeOptionsAvailable = true;
            }
            break;
        case SoftProbeOptionsSource::AlwaysAvailable:
            shared().SoftProbeOptionsAvailable = true;
            break;
        }
        if (m_form)
            m_form->window()->show();

        for (;;) {
            const bool complete = runPage(m_currentPage);
            if (m_run.terminating)
                return;
            if (m_run.cancel) {
                ReportCompletion(true);
                return;
            }
            if (complete) {
                writeSavedDefaults();
                ReportCompletion(false);
                return;
            }
        }
    } catch (const automation::AutomationError &error) {
        if (m_run.terminating)
            return;
        const QString what = QStringLiteral("%1: \"%2\"").arg(error.number()).arg(error.description());
        modMessageBox::ShowMessageBox(modStringRes::FormatText(113092, what, QString::number(m_currentPage)),
                                      16);
        ReportCompletion(true);
    }
}

bool Agent::runPage(qint16 page)
{
    if (page == 1) {
        m_pageHistory.clear();
        m_okToBack = false;
        showPage(page);
        // A back request on the first page simply shows it again.
        if (m_run.advance)
            m_currentPage = 2;
        return false;
    }
    if (page == m_variant.finishPage())
        return runFinishPage();
    if (page == m_variant.commandListPage()) {
        runCommandListPage();
        return false;
    }

    m_okToBack = true;
    if (page == m_variant.dataOutputPage() && m_variant.honoursNoCode && shared().NoCodeMode) {
        // Without part-program code there is no output to choose; the Advance that left the
        // page before is still set and carries the run on.
        wizardForm().window()->hide();
    } else {
        showPage(page);
    }
    if (m_run.back)
        m_currentPage = PopPage();
    if (m_run.advance)
        m_currentPage = qint16(page + 1);
    return false;
}

void Agent::showPage(qint16 page)
{
    // A page may send machine commands while it loads, and the operator may press Cancel, Back or
    // Next meanwhile; such a press is kept and answered at once rather than lost to the wait.
    m_run.clearNavigation();
    qint16 step = page;
    wizardForm().PageLoad(step);
    if (!m_run.advance && !m_run.back && !m_run.cancel)
        WaitForNavigation();
}

WizardForm &Agent::wizardForm()
{
    if (!m_form)
        throw automation::AutomationError::standard(automation::ErrObjectNotSet, m_variant.progId);
    return *m_form;
}

void Agent::AddHistory(qint16 iValue)
{
    m_pageHistory.add(Variant(iValue));
}

bool Agent::WaitForNavigation()
{
    m_run.clearNavigation();
    m_run.pendingEditCommand = 0;
    ui::waitUntil(
        [this] { return m_run.pendingEditCommand != 0 || m_run.terminating || m_run.navigationRequested(); },
        QStringLiteral("navigation"));
    return true;
}

qint16 Agent::PopPage()
{
    // The page being left, then the page to go back to (its PageLoad adds it again).
    if (!m_pageHistory.isEmpty())
        m_pageHistory.remove(m_pageHistory.count());
    if (m_pageHistory.isEmpty())
        return 1;
    const qint16 page = m_pageHistory.item(m_pageHistory.count()).toInteger();
    m_pageHistory.remove(m_pageHistory.count());
    return page;
}

void Agent::ReportCompletion(bool cancelled)
{
    if (m_run.terminating || !m_context)
        return;
    Args args{Variant(cancelled)};
    m_context->callByRef(QStringLiteral("AgentComplete"), args);
}
