/*
 * Runs the agent's command-list page and lends the wizard form to the command-list player.
 * runCommandListPage has the host's FMC object start a new feature and build the command list. It
 * then goes one of three ways: manual mode goes straight to the finish page, no-code mode replays
 * the whole list with the wizard hidden, and otherwise it loops on navigation presses while the
 * player runs edit requests until the motion edit reaches its end. The page to go to next is left
 * in m_currentPage. The remaining members pass the form's services on to the wizard form.
 */
#include "Agent.h"

#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "wizards/MotionEditView.h"
#include "wizards/WizardForm.h"

#include <QWidget>

using automation::Args;
using automation::Variant;

void Agent::runCommandListPage()
{
    automation::Dispatch &fmc = automation::deref(FMC(), m_variant.progId);
    fmc.put(QStringLiteral("AutoMode"), AutoMode());
    m_okToBack = true;

    qint16 featureType = m_variant.commandListFeature;
    if (featureType == 0)
        featureType = shared().SoftProbeDefault ? 17 : 16;
    Args newFeature{Variant(featureType)};
    fmc.callByRef(QStringLiteral("NewFeature"), newFeature);

    Args make{Variant(PointsNeeded())};
    // A result of 1 means the list could not be made. The operator is told, and the run is
    // cancelled unless the agent is already terminating.
    if (fmc.callByRef(QStringLiteral("MakeCommandList"), make).toLong() == 1) {
        modMessageBox::ShowMessageBox(modStringRes::LoadText(113025),
                                      modMessageBox::Critical | modMessageBox::OkCancel,
                                      wizardForm().caption());
        if (!m_run.terminating)
            m_run.cancel = true;
        return;
    }

    if (!AutoMode()) {
        // A manual scan is measured by the operator; the list only goes into the part program.
        m_currentPage = m_variant.finishPage();
        return;
    }

    if (m_variant.honoursNoCode && shared().NoCodeMode) {
        m_run.advance = true;
        wizardForm().window()->hide();
        m_player.sendWholeList();
        // A run stopped during the replay keeps m_currentPage as it was.
        if (!m_run.stopped())
            m_currentPage = m_variant.finishPage();
        return;
    }

    // A press while the page loads and rewinds is answered at once rather than lost to the wait.
    m_run.clearNavigation();
    m_run.pendingEditCommand = 0;
    qint16 page = m_variant.commandListPage();
    wizardForm().PageLoad(page);
    if (m_run.stopped())
        return;
    m_player.rewind();
    bool pressed = m_run.navigationRequested() || m_run.pendingEditCommand != 0;
    bool done = false;
    // Each pass waits unless a press is already pending, then handles Back, then Advance, then a
    // pending edit request. The loop only ends on Advance once MEEnd reports true.
    while (!done) {
        if (!pressed)
            WaitForNavigation();
        pressed = false;
        if (m_run.stopped())
            return;
        if (m_run.back) {
            m_currentPage = PopPage();
            return;
        }
        if (m_run.advance) {
            // MEEnd is checked again after the run, because the started replay may itself reach
            // the end.
            if (!m_player.motionEdit().MEEnd()) {
                m_player.motionEdit().MEButtonClick(QStringLiteral("Start"));
                m_player.runEditRequest();
                if (m_run.stopped())
                    return;
            }
            done = m_player.motionEdit().MEEnd();
        }
        // An edit button recorded by MESetCommand is acted on even when no navigation button was
        // pressed.
        if (m_run.pendingEditCommand > 0) {
            m_player.runEditRequest();
            if (m_run.stopped())
                return;
        }
    }
    m_currentPage = m_variant.finishPage();
}

void Agent::MELoadCommandList()
{
    m_player.loadList();
}

void Agent::disableForm(bool disable)
{
    wizardForm().DisableAll(disable);
}

void Agent::bringFormToFront()
{
    wizardForm().ShowSelf();
}

QString Agent::formCaption()
{
    return wizardForm().caption();
}

MotionEditView *Agent::motionEditView()
{
    // Unlike the other members, this one does not go through wizardForm(): with no form yet it
    // returns null.
    return m_form ? m_form->motionEdit() : nullptr;
}
