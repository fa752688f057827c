#pragma once

#include "ReportGridOwner.h"
#include "ReportValues.h"

#include "platform/automation/Variant.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace automation {
class KeyedList;
}

class ReportDialogAgent;
class ResultGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabBar;
class RptResults;
class UnknownPlotPicture;

// The report of a fitted feature: the operator names the feature, chooses what the
// host's report shows for it, edits nominals and tolerances (each edit goes to the host at once)
// and looks at a plot of the fitted form. OK and Repeat append the report commands to the
// feature's command list; Cancel puts every host value back. Created by the agent for one Invoke.
class FormInspectionRpt : public QDialog, public ReportGridOwner
{
    Q_OBJECT

public:
    enum Result : qint16 { ResultOK = 1, ResultCancel = 2, ResultRepeat = 4, ResultRemeasure = 5 };
    enum Page : qint16 { FormatPage = 0, NominalsPage = 1, FormPlotPage = 2 };

    explicit FormInspectionRpt(QWidget *parent = nullptr);
    ~FormInspectionRpt() override;

    // Shows the report modally for the agent's fitted feature and returns 1 (OK), 2 (cancel),
    // 4 (repeat) or 5 (re-measure). sFeatureName receives the name on OK and Repeat; the row and
    // column lists, when not empty, replace the stored defaults and receive the current choice
    // on Repeat and Re-measure. Only mode 0 (a measured feature) exists.
    qint16 Invoke(qint16 &iMode, ReportDialogAgent *objNewAgent, QString &sFeatureName, bool &bTouchScreen,
                  bool &bLargeFont, automation::KeyedList &colSaveRows, automation::KeyedList &colSaveColumns,
                  const automation::Variant &vRptCmd = automation::Variant());

    // The agent is going away: the report closes with result 2.
    void Terminate();

    // A number as the part program writes it: "." as decimal point, no zero before it (".5",
    // "-.25"), the fewest digits that read back as the same value, exponent notation for very
    // large or small magnitudes. None for a value that is not finite.
    static std::optional<QString> numberText(double value);

    // Esc: as Cancel.
    void reject() override;

    // ReportGridOwner
    QString reportFormatFlags() const override;
    void sendCommand(const QString &command) override;
    automation::DispatchPtr mlb() const override { return m_mlb; }
    automation::DispatchPtr fmc() const override { return m_fmc; }
    void repaintGraph() override;
    bool cancelPressed() const override { return m_cancelPressed; }
    bool touchScreen() const override { return m_touchScreen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Controls and layout (FormInspectionRpt.cpp).
    void createControls();
    void createFormatPage();
    void createPlotPage();
    void createButtons();
    void connectControls();
    void loadForm();
    void applyScreenSizes();
    void layoutForm();
    void fitFormatCaptions();

    // Opening (FormInspectionRptSetup.cpp).
    void setup(automation::KeyedList &colSaveRows, automation::KeyedList &colSaveColumns);
    void loadDefaults(const automation::KeyedList &colSaveRows, const automation::KeyedList &colSaveColumns);
    void loadColumns(const automation::KeyedList &colSaveColumns);
    void loadRows(const automation::KeyedList &colSaveRows);
    void addRow(qint16 row, qint16 &count);
    void loadNominals();
    void setNominal(int da, double value);
    void fillIdentificationList();
    void activate();
    bool hasFormPlot() const;

    // Pages, plot and format boxes (FormInspectionRptPages.cpp).
    void tabChanged(int index);
    void showPage(int page);
    // Shows a page and paints it at once, before the calls into the host that fill it.
    void showPageNow(int page);
    void placeGrid(int page);
    void drawFormPlot();
    void magnificationChanged(const QString &text);
    void magnificationLeft();
    void showValuesChanged();
    void idTextChanged(const QString &text);
    void paintGraphic();
    // True when the key is dropped (or replaced by its upper-case letter).
    bool featureNameKey(QKeyEvent *event);

    // Buttons and commands (FormInspectionRptCommands.cpp).
    void okClicked();
    void repeatClicked();
    void remeasureClicked();
    void cancelClicked();
    void helpClicked();
    // Whether the feature name and the identification text fit into their part-program lines;
    // when one does not, the operator is told and the focus goes to its box.
    bool textsCarried();
    bool identificationGoesOut() const;
    bool validateName();
    void produceCommands(QString &sFeatureName);
    void appendCommand(const QString &command);
    void saveIdentification(const QString &text);
    void handBack(automation::KeyedList &colSaveRows, automation::KeyedList &colSaveColumns);
    void restoreHostValues();
    void releaseHost();

    // Runs an event handler in the report's style of HandlerErrors.
    void guarded(const std::function<void()> &handler);
    QString defaultsKey() const;

    QTabBar *m_tabReport = nullptr;
    QFrame *m_tabClient = nullptr;
    std::array<QWidget *, 3> m_picAgent{};
    QLabel *m_lblHeading = nullptr;
    QLabel *m_lblMagnification = nullptr;
    UnknownPlotPicture *m_picFormPlot = nullptr;
    QLineEdit *m_txtMagnification = nullptr;
    QCheckBox *m_chkFeatureName = nullptr;
    QLineEdit *m_txtFeatureName = nullptr;
    QCheckBox *m_chkSeqNum = nullptr;
    QLabel *m_lblSeqNum = nullptr;
    QCheckBox *m_chkFeatureType = nullptr;
    QLabel *m_lblFeatureType = nullptr;
    QCheckBox *m_chkIDData = nullptr;
    QComboBox *m_cboIDData = nullptr;
    QLineEdit *m_txtID = nullptr;
    QCheckBox *m_chkCharClass = nullptr;
    QComboBox *m_cboCharClass = nullptr;
    QLabel *m_lblCharClass = nullptr;
    QCheckBox *m_chkShowValues = nullptr;
    QCheckBox *m_chkColHead = nullptr;
    QCheckBox *m_chkShowGraph = nullptr;
    QFrame *m_picGraphic = nullptr;
    QCheckBox *m_chkShowForm = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    QPushButton *m_cmdRepeat = nullptr;
    QPushButton *m_cmdRemeasure = nullptr;

    std::unique_ptr<RptResults> m_results;
    ResultGrid *m_grid = nullptr;
    ReportValues m_values;
    ReportValues m_openingValues;

    ReportDialogAgent *m_agent = nullptr;
    automation::DispatchPtr m_fmc;
    automation::DispatchPtr m_mlb;
    automation::DispatchPtr m_context;
    automation::DispatchPtr m_plotBox;
    automation::DispatchPtr m_idBox;

    qint16 m_result = ResultCancel;
    qint16 m_featureType = 1;
    QString m_defaultName;
    qint16 m_sequence = 1;
    QString m_informationFile;
    qint16 m_linearDecimals = 4;
    qint16 m_angularDecimals = 2;
    QString m_emptySlotText;
    QStringList m_featureTypeNames;
    bool m_touchScreen = false;
    bool m_largeFont = false;
    // Command buttons, in twips.
    QSize m_buttonSize;
    bool m_cancelPressed = false;
    bool m_activated = false;
    bool m_activationPending = false;
    bool m_terminated = false;
    qint16 m_reportPage = FormatPage;
};
