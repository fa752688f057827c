#pragma once

#include "ScanPathPage.h"

#include <array>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class SpatialDirectionPicture;

// The unknown scan wizard's scan path page: the start point, its normal and the end point in
// space, the increment, a soft probe's number of targets, the dependent/independent axes and the
// direction the scan sets off in, one of the six axis directions or a vector of the operator's.
// A touch probe follows the direction; a soft probe tracks the surface, and the chosen axis
// direction is where its tracking sets off.
class UnknownScanPathPage : public ScanPathPage
{
    Q_OBJECT

public:
    // The boxes after the nine the point frames share.
    enum SpatialBox {
        DirectionVectorBox = 9, // I, J, K of "[Other]"
        SpatialIncrementBox = 12,
        TargetsBox = 13,
        SpatialAltitudeBox = 14,
        SpatialBoxCount = 15,
    };
    // optScanDirection(0)..(5) are "+x", "-x", "+y", "-y", "+z", "-z".
    static constexpr int OtherOption = 6;
    static constexpr int MaxTargets = 600;

    UnknownScanPathPage(WizardPageHost &host, int pageIndex, QWidget *parent);

    void initPageValues() override;
    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;
    NextVerdict nextAllowed() override;
    void returnedFromAdvancedSettings() override;
    void machineAltitudeChanged(const QString &text) override;

    void SetKeywordValue(const QString &tag, const QString &text) override;

    // The direction options a touch probe may use with the chosen pair of axes; when none of
    // them is chosen, the pair's own direction is.
    void TouchProbeDirections();
    // A soft probe may set off along any axis direction, not along a vector of its own.
    void SoftProbeDirections();
    // The soft probe's tracking direction, "+X" to "-Z", follows the chosen axis option.
    void SetAutoTrackDirection();

protected:
    void boxChanged(int n) override;
    void boxKeyPressed(int n, int &keyAscii) override;
    QString boxFormat(int n) const override;

private:
    void createSpatialParametersFrame();
    void createDirectionOptions(QWidget *frame);

    int checkedOption() const;
    void chooseOption(int index);
    void optScanDirectionClicked(int index);
    void cboDepIndAxisClicked();
    void directionFollowsPoints();
    void showDirectionVector();
    void refreshPicture();
    bool softProbe() const;

    qint32 m_noTargets = MaxTargets;
    QString m_autoTrackDirection;

    std::array<QLabel *, 5> m_lblScanParam{};
    QComboBox *m_cboDepIndAxis = nullptr;
    SpatialDirectionPicture *m_picture = nullptr;
    QButtonGroup *m_directionGroup = nullptr;
    std::array<QRadioButton *, 7> m_optScanDirection{};
    std::array<QLabel *, 3> m_lblScanDirect{};
};
