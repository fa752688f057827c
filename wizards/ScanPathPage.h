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
    // The boxes txtData(0)..(10) of a scan in the working plane. A scan in space shares the
    // first nine and numbers its own after them.
    enum Box {
        FirstPositionBox = 0,  // x0, y0, z0
        SurfaceNormalBox = 3,  // I, J, K
        SecondPositionBox = 6, // x1, y1, z1
        IncrementBox = 9,
        AltitudeBox = 10,
        BoxCount = 11,
    };
    static constexpr int MaxBoxCount = 15;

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
    NextVerdict nextAllowed() override;

    // Applies one value, named by a box's keyword, to the page's copies and the feature object.
    // A text that is not a number changes nothing.
    virtual void SetKeywordValue(const QString &tag, const QString &text);

    // Asks the operator to touch the part, then waits until the probe has been moved away from
    // the surface by more than 1 mm in the working plane. Nothing when the operator asked to
    // leave the page (Next, Back, Cancel) or the wizard was closed meanwhile: then the page may
    // be gone, and the caller must not touch it.
    std::optional<TaughtPoint> TeachPointInPlane(const QString &prompt);
    // The same in space: the probe's retreat counts along all three axes, so the normal may point
    // anywhere.
    std::optional<TaughtPoint> TeachPointSpatial(const QString &prompt);

    // Slot of an axis index (2 = X, 3 = Y, 4 = Z) in a point or vector; raises error 9 for any
    // other index.
    static int axisSlot(qint16 axis);
    static constexpr double MillimetresPerInch = 25.4;

protected:
    // For a page that builds its own additional parameters frame: the heading and the two point
    // frames only. It then names and watches its boxes with watchBoxes.
    enum class OwnParameters { Yes };
    ScanPathPage(WizardPageHost &host, int pageIndex, QWidget *parent, OwnParameters);

    // Names boxes txtData(0) to (count - 1), which must all exist, and routes their keys, focus
    // and changes to the handlers below.
    void watchBoxes(int count);
    // Texts of the heading, the three frames and the toolbar buttons; whether teaching is possible.
    void loadPointCaptions();

    static QLabel *makeLabel(QWidget *parent, const QString &objectName, const QString &designText);
    void setBoxText(int n, const QString &text);
    virtual void boxChanged(int n);
    virtual void boxKeyPressed(int n, int &keyAscii);
    virtual QString boxFormat(int n) const;
    double numberIn(int n) const;

    void showFirstPosition();
    void showSecondPosition();
    void showSurfaceNormal();
    void sendFirstPosition();
    void sendSecondPosition();
    void sendSurfaceNormal();
    void sendDirectionVector();
    static void EnableEntry(QWidget *control);
    static void DisableEntry(QWidget *control);

    const ScanPathRules &m_rules;
    std::array<QString, MaxBoxCount> m_tags;
    std::array<QLineEdit *, MaxBoxCount> m_txtData{};

    // The page's copies of the scan definition, in the display unit.
    std::array<double, 3> m_firstPosition{};
    std::array<double, 3> m_surfaceNormal{};
    std::array<double, 3> m_secondPosition{};
    std::array<double, 3> m_directionVector{};

    QLabel *m_lblHeading = nullptr;
    QGroupBox *m_fraStartPoint = nullptr;
    QGroupBox *m_fraEndPoint = nullptr;
    QGroupBox *m_fraAddParameters = nullptr;
    std::array<QLabel *, 6> m_lblStartPoint{};
    std::array<QLabel *, 3> m_lblEndPoint{};
    QToolBar *m_tlbarStartPoint = nullptr;
    QToolBar *m_tlbarEndPoint = nullptr;

private:
    void createStartPointFrame();
    void createEndPointFrame();
    void createAdditionalParametersFrame();
    QToolBar *makeToolbar(QWidget *parent, const QString &name, bool startPoint);
    std::optional<TaughtPoint> teachPoint(const QString &prompt, bool inSpace);

    void boxFocusGained(int n);
    void boxFocusLost(int n);

    void fillDirectionList(qint16 s1, qint16 s2);
    void cboScanDirectionClicked();
    void showDirectionGraphic(int index);
    void cboIndAxisClicked();
    void chkTrackActiveClicked(bool checked);
    void enablePlaneEntries(qint16 s3);
    QWidget *enableLockableEntries(qint16 s1, qint16 s3);

    void tlbarStartPointClicked(const QString &key);
    void tlbarEndPointClicked(const QString &key);
    void resetSurfaceNormal();
    bool thirdAxisFollows();

    NumberBoxWatcher *m_boxWatcher = nullptr;
    double m_distTouch = 0.0;
    double m_altitude = 0.0;

    std::array<QLabel *, 5> m_lblScanParam{}; // the elements the rules' rows name
    QComboBox *m_cboScanDirection = nullptr;  // named by the rules
    QComboBox *m_cboIndAxis = nullptr;
    QCheckBox *m_chkTrackActive = nullptr;
    std::array<QLabel *, 4> m_lblAxis{};
    std::array<ScanDirectionGraphic *, 4> m_picScanGraphics{};
    QComboBox *m_cboDepIndAxis = nullptr;
    QLabel *m_lblDepIndAxis = nullptr;
};
