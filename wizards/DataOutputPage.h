#pragma once

#include "WizardPage.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct DataOutputVariant;

// The page that decides what becomes of the scanned points: the scan data file and its type,
// appending, the summation array, the feature fitted to the points with its probe compensation,
// and the plot. Choices go to the feature object and to the process's shared variables, which the
// agent reads once the scan has run.
class DataOutputPage : public WizardPage
{
    Q_OBJECT

public:
    DataOutputPage(WizardPageHost &host, int pageIndex, QWidget *parent);

    void initPageValues() override;
    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;
    NextVerdict nextAllowed() override;

    // The name offered when no file has been chosen yet: "UNKNOWN" and the next number of the
    // host's program information file. Each call takes a number, whether it is kept or not.
    QString NextDefaultFileName();
    // Fills the compensation list for the feature type selected in the feature list.
    void FillCompTypeList();
    void ShowQDataBoxes();
    void HideQDataBoxes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createOutputFrame();
    void createFeatureFrame();
    void createAdditionalInfoFrame();
    QFileDialog *saveAsDialog();
    void useDefaultSuffixOf(const QString &nameFilter);
    bool compensationAllowed();
    // Whether a shown Q-Data box holds a text the output command cannot carry.
    bool qDataRefused() const;
    // The Q-Data radius the text denotes, read as the operator types it; 0 when empty, none
    // when no finite number.
    static std::optional<double> qDataRadius(const QString &text);

    void cmdSaveClicked();
    void cmdClearClicked();
    void fileChosen(const QString &path);
    void chkAppendDataToggled(bool checked);
    void chkClearBufferToggled(bool checked);
    void chkBufferMoveToggled(bool checked);
    void chkPlotPointsToggled(bool checked);
    void chkBestFitToggled(bool checked);
    void featureTypeChosen();
    void compTypeChosen();
    bool qDataKeyPress(int index, QKeyEvent *event);
    // Takes the box's text into the Q-Data record when the field can hold it; false when not.
    bool qDataApply(int index);
    void qDataEdited(int index);
    void qDataFocusLost(int index);

    const DataOutputVariant &m_variant;
    // The Save As dialog's filters in the dialog's own form, and the patterns of each.
    QStringList m_nameFilters;
    QList<QStringList> m_filterPatterns;
    // Where the Save As dialog opens while it holds no path of an earlier choice.
    QString m_initialDirectory;
    // The file name the Save As dialog holds: the offered default name, then the chosen path.
    QString m_dialogFileName;

    QLabel *m_lblHeading = nullptr;
    QGroupBox *m_fraDataOutput = nullptr;
    QLabel *m_lblFileName = nullptr;
    QLineEdit *m_txtFileName = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdClear = nullptr;
    QCheckBox *m_chkAppendData = nullptr;
    QCheckBox *m_chkClearBuffer = nullptr;
    QCheckBox *m_chkBufferMove = nullptr;
    QCheckBox *m_chkPlotPoints = nullptr;
    QGroupBox *m_fraFeature = nullptr;
    QCheckBox *m_chkBestFit = nullptr;
    QComboBox *m_cboFeatureType = nullptr;
    QComboBox *m_cboCompType = nullptr;
    QGroupBox *m_fraAddInfo = nullptr;
    std::array<QLabel *, 3> m_lblQData{};
    std::array<QLineEdit *, 3> m_txtQData{};
    QPlainTextEdit *m_txtIGES = nullptr;
    QPointer<QFileDialog> m_commonDialog1;
};
