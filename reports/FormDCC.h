#pragma once

#include "platform/automation/Variant.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class DccDialogAgent;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The insert DCC command dialog: the operator builds single machine-motion commands (a touch, a
// drive, a drive with touch along a vector, a drive with scan, a change of the analog probe's
// tracking) or picks a probe tip, and each one is inserted into the agent's command list at
// InsertKey. The dialog stays open for any number of insertions; Close ends it. The agent shows
// it with exec() and calls Terminate afterwards.
class FormDCC : public QDialog
{
    Q_OBJECT

public:
    // The chosen DCC type (optType's index); NoType until the operator chooses one.
    enum Type : qint16 {
        NoType = -1,
        Touch = 0,
        Drive = 1,
        DriveWithTouch = 2,
        DriveWithScan = 3,
        Tracking = 4
    };
    enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2, AxisW = 3 };

    // Runs the select-tip dialog for the host's context; true when it produced a command.
    using SelectTip = std::function<bool(const automation::DispatchPtr &context, QString &sCommand,
                                         bool touchScreen, bool largeFont)>;

    explicit FormDCC(QWidget *parent = nullptr);
    ~FormDCC() override;

    bool Initialize(DccDialogAgent *objAgent, bool bTouchScreen, bool bLargeFont);

    QString InsertKey() const { return m_insertKey; }
    void setInsertKey(const QString &value) { m_insertKey = value; }
    QString ProbeComp() const { return m_probeComp; }
    void setProbeComp(const QString &value) { m_probeComp = value; }

    // Writes I, J, K as the direction from the point, when the probe compensation asks for it.
    void UpdateIJK();
    // The keypad for one box, on a touch screen and while the box may be changed.
    void TouchKeyPad(const QString &sPrompt, QLineEdit *ctrl);
    // Brings the innermost window of the dialog to the front: the keypad, the select-tip dialog,
    // or the dialog itself.
    void ShowSelf();
    // Ends the dialog and whatever it has open, and lets the agent go.
    void Terminate();

    // The select-tip dialog by default; tests put their own in its place.
    void setSelectTip(SelectTip selectTip) { m_selectTip = std::move(selectTip); }

    qint16 Mode() const { return m_mode; }

    // Esc and the close box: Close on the main page, Cancel while waiting for the machine.
    void reject() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Controls, layout and activation (FormDCC.cpp).
    void createControls();
    void createTypeFrame(QWidget *page);
    void createDefinitionFrame(QWidget *page);
    void createTrackingFrame(QWidget *page);
    void createButtons();
    void connectControls();
    void loadForm();
    void applyTypeFrame();
    void applyCaptions();
    void activate();
    void helpClicked();
    void closeClicked();

    // Types and boxes (FormDCCTypes.cpp).
    void typeChosen(qint16 type);
    void applyProbeCompDirection();
    void trackingChosen();
    void axisTextChanged(Axis axis);
    void incrementalToggled(Axis axis);
    void waitMoveToggled(bool checked);
    void boxLeft(QLineEdit *box);
    bool filterKey(QLineEdit *box, QKeyEvent *event);
    void UpdateInsertEnabled();
    bool insertAllowed() const;
    bool vectorTouch() const;
    void setIJK(double i, double j, double k);
    QString labelOf(QLineEdit *box) const;

    // Commands, Select Tip and Query MP (FormDCCCommands.cpp).
    void insertClicked();
    std::optional<QString> buildCommand();
    std::optional<QString> axisTerms(int axisCount) const;
    std::optional<QString> vectorTouchCommand();
    std::optional<QString> trackingCommand() const;
    void selectTipClicked();
    void queryMPClicked();
    void queryMachinePosition();
    void fillPoint(const std::array<double, 3> &point);
    void showWaitPage(bool waiting);
    void cancelClicked();

    // The number a box holds, in the current locale or with a point; none for an empty box or a
    // text that is no finite number ("-", ".").
    static std::optional<double> boxNumber(const QLineEdit *box);

    // Runs an operator's action so that a host error is told and the dialog goes on.
    void guarded(const std::function<void()> &handler);

    std::array<QWidget *, 2> m_picFrame{};
    QGroupBox *m_fraDCCType = nullptr;
    std::array<QRadioButton *, 5> m_optType{};
    QGroupBox *m_fraDefinition = nullptr;
    QPushButton *m_cmdQueryMP = nullptr;
    // X, Y, Z, W and I, J, K.
    std::array<QLineEdit *, 4> m_txtAxis{};
    std::array<QLabel *, 4> m_lblAxis{};
    std::array<QCheckBox *, 4> m_chkIncr{};
    std::array<QLineEdit *, 3> m_txtIJK{};
    std::array<QLabel *, 3> m_lblIJK{};
    QGroupBox *m_fraTracking = nullptr;
    std::array<QRadioButton *, 9> m_optTracking{};
    std::array<QLineEdit *, 3> m_txtTracking{};
    std::array<QLabel *, 3> m_lblTracking{};
    QCheckBox *m_chkWaitMove = nullptr;
    QLabel *m_lblScanIncrement = nullptr;
    QLineEdit *m_txtScanIncrement = nullptr;
    QLabel *m_lblMsg = nullptr;
    QPushButton *m_cmdSelectTip = nullptr;
    QPushButton *m_cmdInsert = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdHelp = nullptr;

    DccDialogAgent *m_agent = nullptr;
    SelectTip m_selectTip;
    bool m_touchScreen = false;
    bool m_largeFont = false;
    qint16 m_mode = NoType;
    QString m_insertKey;
    QString m_probeComp;
    QString m_fmt = QStringLiteral("0.000");
    bool m_queryCancelled = false;
    bool m_querying = false;
    bool m_mpOnLine = false;
    bool m_hasRotaryTable = false;
    bool m_pendingCaptions = true;
    // The remembered absolute [0] and incremental [1] text of X, Y, Z and W.
    std::array<std::array<QString, 2>, 4> m_axisTexts;
};
