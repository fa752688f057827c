#pragma once

#include "platform/automation/Variant.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// Lets the operator pick one tip of the machine's active probe file, as the registry lists them,
// and hands back the machine command that selects it ("GT <tip>"). The insert DCC command dialog
// opens it modally for one selection.
class FormSelectTip : public QDialog
{
    Q_OBJECT

public:
    explicit FormSelectTip(QWidget *parent = nullptr);
    ~FormSelectTip() override;

    // Shows the tips of the probe file named by the context's machine property "PROBESKEY" and
    // waits for the operator. True when a tip was chosen with OK (sCommand then holds "GT " and
    // the tip's name); False on Cancel, on the close box and when the probe file has no key in
    // the registry, and sCommand keeps its text.
    bool MeasureSelectTip(const automation::DispatchPtr &obj, QString &sCommand, bool bTouchScreen,
                          bool bLargeFormat);

    // One selection with a dialog of its own, created and released here.
    static bool selectTip(const automation::DispatchPtr &context, QString &sCommand, bool touchScreen,
                          bool largeFont);

    // Gives the focus back to the dialog while it is open.
    void ShowSelf();
    // The owner is going away: a selection in progress ends as cancelled and the host's objects
    // are released.
    void Terminate();

    QString TipName() const { return m_tipName; }
    QString CmmName() const { return m_cmmName; }
    bool NoProbeFile() const { return m_noProbeFile; }

    // Cancel, Esc and the close box.
    void reject() override;

private:
    void createControls();
    void loadForm();
    void applyScreenSizes();
    void layoutButtons();
    void loadCaptions();
    bool showTips();
    void addTip(const QString &probesKey, const QString &tip);
    void selectionChanged();
    void itemDoubleClicked(QTreeWidgetItem *item);
    void headerClicked(int column);
    void okClicked();
    void helpClicked();
    void releaseHost();

    QTreeWidget *m_lvProbes = nullptr;
    QGroupBox *m_fraMotion = nullptr;
    QRadioButton *m_optMotion[4] = {};
    QGroupBox *m_fraMove = nullptr;
    QLabel *m_lblAxisMove[3] = {};
    QLineEdit *m_txtAxesMove[3] = {};
    QCheckBox *m_chkIncremental[3] = {};
    QPushButton *m_cmdGetPosition = nullptr;
    QGroupBox *m_fraWorkingPlane = nullptr;
    QRadioButton *m_optPlane[3] = {};
    QPushButton *m_cmdCalibrate = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdHelp = nullptr;

    automation::DispatchPtr m_context;
    QString m_probeFile;
    QString m_cmmName;
    QString m_tipName;
    bool m_noProbeFile = false;
    bool m_okChosen = false;
    bool m_cancelChosen = false;
    // The caller's touch-screen flag; it would open the keypad for the axis fields, which a
    // selection without a move never enables.
    bool m_touchScreen = false;
    bool m_largeFormat = false;
};
