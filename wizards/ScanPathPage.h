#pragma once

#include "WizardPage.h"

#include <QString>

#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolBar;
class NumberBoxWatcher;
class ScanDirectionGraphic;
struct ScanPathRules;

// The scan path page: start point with the surface normal there, end point, increment, altitude
// and the initial scan direction, typed or taught by touching the part. Every value goes straight
// into the host's feature object, so it always holds what the page shows.
class ScanPathPage : public WizardPage
{
    Q_OBJECT

public:
    // The boxes txtData(0)..(10).
    enum Box {
        FirstPositionBox = 0,  // x0, y0, z0
        SurfaceNormalBox = 3,  // I, J, K
        SecondPositionBox = 6, // x1, y1, z1
        IncrementBox = 9,
        AltitudeBox = 10,
        BoxCount = 11,
    };

    // A point taught on the machine, with the direction the probe was moved away from it.
    struct TaughtPoint
    {
        std::array<double, 3> point{};  // X, Y, Z
        std::array<double, 3> normal{}; // I, J, K
    };

    ScanPathPage(WizardPageHost &host, int pageIndex, QWidget *parent);
    ~ScanPathPage() override;

    void formLoaded() override;
    void initPageValues() override;
    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;
    bool nextAllowed() override;

    // Applies one value, named by a box's keyword, to the page's copies and the feature object.
    // A text that is not a number changes nothing.
    void SetKeywordValue(const QString &tag, const QString &text);

    // Asks the operator to touch the part, then waits until the probe has been moved away from
    // the surface by more than 1 mm in the working plane. Nothing when the operator asked to
    // leave the page (Next, Back, Cancel) or the wizard was closed meanwhile: then the page may
    // be gone, and the caller must not touch it.
    std::optional<TaughtPoint> TeachPointInPlane(const QString &prompt);

    // Slot of an axis index (2 = X, 3 = Y, 4 = Z) in a point or vector; raises error 9 for any
    // other index.
    static int axisSlot(qint16 axis);
    static constexpr double MillimetresPerInch = 25.4;

private:
    void createStartPointFrame();
    void createEndPointFrame();
    void createAdditionalParametersFrame();
    QToolBar *makeToolbar(QWidget *parent, const QString &name, bool withCopyToEnd);

    void setBoxText(int n, const QString &text);
    void boxChanged(int n);
    void boxKeyPressed(int n, int &keyAscii);
    void boxFocusGained(int n);
    void boxFocusLost(int n);
    QString boxFormat(int n) const;
    double numberIn(int n) const;

    void fillDirectionList(qint16 s1, qint16 s2);
    void cboScanDirectionClicked();
    void showDirectionGraphic(int index);
    void cboIndAxisClicked();
    void chkTrackActiveClicked(bool checked);
    void enablePlaneEntries(qint16 s3);
    QWidget *enableLockableEntries(qint16 s1, qint16 s3);
    static void EnableEntry(QWidget *control);
    static void DisableEntry(QWidget *control);

    void tlbarStartPointClicked(const QString &key);
    void tlbarEndPointClicked(const QString &key);
    void showFirstPosition();
    void showSecondPosition();
    void showSurfaceNormal();
    void sendFirstPosition();
    void sendSecondPosition();
    void sendSurfaceNormal();
    void sendDirectionVector();
    bool thirdAxisFollows();

    const ScanPathRules &m_rules;
    NumberBoxWatcher *m_boxWatcher = nullptr;
    std::array<QString, BoxCount> m_tags;

    // The page's copies of the scan definition, in the display unit.
    std::array<double, 3> m_firstPosition{};
    std::array<double, 3> m_surfaceNormal{};
    std::array<double, 3> m_secondPosition{};
    std::array<double, 3> m_directionVector{};
    double m_distTouch = 0.0;
    double m_altitude = 0.0;

    QLabel *m_lblHeading = nullptr;
    QGroupBox *m_fraStartPoint = nullptr;
    QGroupBox *m_fraEndPoint = nullptr;
    QGroupBox *m_fraAddParameters = nullptr;
    std::array<QLabel *, 6> m_lblStartPoint{};
    std::array<QLabel *, 3> m_lblEndPoint{};
    std::array<QLineEdit *, BoxCount> m_txtData{};
    QToolBar *m_tlbarStartPoint = nullptr;
    QToolBar *m_tlbarEndPoint = nullptr;
    std::array<QLabel *, 5> m_lblScanParam{}; // the elements the rules' rows name
    QComboBox *m_cboScanDirection = nullptr;  // named by the rules
    QComboBox *m_cboIndAxis = nullptr;
    QCheckBox *m_chkTrackActive = nullptr;
    std::array<QLabel *, 4> m_lblAxis{};
    std::array<ScanDirectionGraphic *, 4> m_picScanGraphics{};
    QComboBox *m_cboDepIndAxis = nullptr;
    QLabel *m_lblDepIndAxis = nullptr;
};
