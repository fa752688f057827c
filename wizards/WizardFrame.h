#pragma once

#include "WizardForm.h"
#include "WizardPageHost.h"
#include "WizardState.h"

#include "platform/automation/Variant.h"

#include <QDialog>
#include <QVector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class SidePicture;
struct PageSpec;

// The frame every wizard shows its pages in: side picture, page area, button row, and the steps
// that load pages and turn the operator's buttons into requests on the agent. The three wizards
// are this frame with the differences of their WizardVariant.
class WizardFrame : public QDialog, public WizardForm, public WizardPageHost
{
    Q_OBJECT

public:
    explicit WizardFrame(WizardKind kind, QWidget *parent = nullptr);
    ~WizardFrame() override;

    // WizardForm
    bool Initialize(WizardAgent *agent, qint32 lLanguageID) override;
    void PageLoad(qint16 &iStep) override;
    void DisableAll(bool bDisable) override;
    void PostEnable() override;
    void PostDisable() override;
    void ShowSelf() override;
    QWidget *window() override { return this; }
    QString caption() const override { return windowTitle(); }
    MotionEditView *motionEdit() override;
    void Unload() override;

    // WizardPageHost
    WizardAgent &agent() override;
    automation::Dispatch &FMC() override;
    automation::Dispatch &MLB() override;
    const WizardVariant &variant() const override { return m_variant; }
    WizardState &state() override { return m_state; }
    WizardPage *page(int pageIndex) const override;
    void UpdateNavButtons() override;

    qint32 HelpContextID() const { return m_helpContextId; }
    bool HelpAvailable() const { return m_helpAvailable; }
    int CurrentPageIndex() const { return m_currentPage; }

Q_SIGNALS:
    // The page of iStep has been loaded and shown.
    void pageLoaded(int iStep);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Esc does not close a wizard: only Cancel and the close box end it.
    void reject() override {}

private:
    void createFrameControls();
    void createAdvancedSettingsControls();
    void createPages();
    void formLoad();
    void CenterOnScreen();
    void HidePage();
    void preparePageFrame(const PageSpec &pageSpec, qint16 iStep, QWidget *&focus);
    void LoadPageCaptions(int pageIndex);
    void UpdateNavButtons(int pageIndex);
    void giveFocus(QWidget *control);
    void startTimerTick();

    void cmdNextClicked();
    void cmdBackClicked();
    void cmdCancelClicked();
    void cmdHelpClicked();
    void chkAdvancedToggled(bool checked);
    void tabStripChanged(int tabIndex);

    QString errorSource() const;

    const WizardVariant &m_variant;
    WizardAgent *m_agent = nullptr;
    automation::DispatchPtr m_fmc;
    automation::DispatchPtr m_mlb;
    WizardState m_state;

    int m_currentPage = 0;
    qint32 m_helpContextId = 3;
    bool m_helpAvailable = false;
    QVector<bool> m_captionsPending;
    qint16 m_advancedStep = 0;
    bool m_loaded = false;
    bool m_unloading = false;

    SidePicture *m_picType = nullptr;
    QVector<WizardPage *> m_picAgent;
    QPushButton *m_cmdBack = nullptr;
    QPushButton *m_cmdNext = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    QFrame *m_line1 = nullptr;
    QFrame *m_line2 = nullptr;
    QTimer *m_timer1 = nullptr;
    QCheckBox *m_chkAdvanced = nullptr;
    QLabel *m_lblAdvSetPage = nullptr;
    QTabWidget *m_tabStrip1 = nullptr;
};
