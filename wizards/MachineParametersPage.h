#pragma once

#include "WizardPage.h"

#include <QLatin1String>

#include <array>

class ClickableFrame;
class MachineValueBox;
class NumberBoxWatcher;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
struct MachineParametersVariant;
struct ToleranceFrame;

// The machine's DCC settings the scan runs with: backoff, clearance, overdrive, the move and touch
// tolerances, and the working plane. The values belong to the machine: the page reads them with
// query commands and has the host's machine agent change them; only the working plane is set by
// the page itself. A soft probe adds its tracking values, which the operator types and the page
// hands to the feature object, its averaging count and the axis lock. What differs between the
// wizards comes from a MachineParametersVariant.
class MachineParametersPage : public WizardPage
{
    Q_OBJECT

public:
    MachineParametersPage(const MachineParametersVariant &variant, WizardPageHost &host, int pageIndex,
                          QWidget *parent);

    ~MachineParametersPage() override;

    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;
    // Every tracking value above 0.
    NextVerdict nextAllowed() override;

    // Applies a tracking value, named by its box's keyword, to the page's copy and the feature
    // object. A text that is not a number, or a keyword of no tracking box, changes nothing.
    void SetKeywordValue(const QString &tag, const QString &text);

private:
    // A tolerance frame: three boxes for X, Y, Z, filled by one query.
    struct ToleranceGroup
    {
        ClickableFrame *frame = nullptr;
        std::array<QLabel *, 3> axisLabels{};
        std::array<QLineEdit *, 3> boxes{};
        std::array<QLabel *, 3> units{};
        QLatin1String query;
        QLatin1String agentCall;
    };

    void createParameterRows();
    ToleranceGroup createToleranceGroup(const ToleranceFrame &layout, int groupIndex, QLatin1String query,
                                        QLatin1String agentCall);
    void createWorkingPlane();
    void createTrackingFrame();
    void createFilterFrame();
    MachineValueBox *createValueBox(QWidget *parent, QLatin1String name, int index);
    QLabel *createUnitLabel(QWidget *parent, int index);

    void readMachineValues();
    bool LoadDccValue(QLineEdit *box, QLatin1String query);
    bool loadTolerances(const ToleranceGroup &group);
    void loadUnitLabels();
    bool loadSimpleAveraging();

    void setTrackingText(int row, const QString &text);
    void trackingChanged(int row);
    void trackingKeyPressed(int row, int &keyAscii);
    void trackingFocusLost(int row);
    void cboSimpleAverageClicked();
    void chkLockClicked(bool checked);

    void parameterActivated(int row);
    void toleranceActivated(int group);
    void changeParameter(int row);
    void changeTolerance(const ToleranceGroup &group);

    void optWrkPlanePressed(int index);
    void optWrkPlaneToggled(int index, bool checked);
    void optWrkPlaneClicked(int index);
    void selectWorkingPlane(int index);
    void showWorkingPlane(int index);
    bool applyWorkingPlane(int index);

    bool send(const QString &command);
    bool navigationRequested();
    void showRegister(QLineEdit *box, const QString &name);
    QString registerText(const QString &name);

    const MachineParametersVariant &m_variant;
    // The values have been read once; a first visit ended by the operator's Next, Back or Cancel
    // reads them on the next visit.
    bool m_captionsLoaded = false;
    bool m_valuesRead = false;
    // A command of the page is being waited for. A second send meanwhile would end that wait
    // early, so the page's clicks wait their turn by being ignored.
    bool m_sending = false;
    int m_planeIndex = -1;
    int m_pressedPlane = -1;
    bool m_pressedPlaneWasChecked = false;

    QLabel *m_lblDccSettings = nullptr;
    std::array<QLineEdit *, 11> m_txtDccData{};
    std::array<QLabel *, 11> m_lblDccData{};
    std::array<QLabel *, 10> m_lblDccUnits{};
    std::array<ToleranceGroup, 2> m_tolerances{};
    QGroupBox *m_fraWrkPlane = nullptr;
    std::array<QRadioButton *, 3> m_optWrkPlane{};
    // The soft probe's controls; null where the variant has none.
    QGroupBox *m_fraTrackParam = nullptr;
    QGroupBox *m_fraFilter = nullptr;
    QComboBox *m_cboSimpleAverage = nullptr;
    QCheckBox *m_chkLock = nullptr;
    NumberBoxWatcher *m_trackingWatcher = nullptr;
    // The page's copies of the tracking values, in the display unit, by row of the variant.
    QVector<double> m_trackingValues;
};
