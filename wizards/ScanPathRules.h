#pragma once

#include "WizardForm.h"

#include <QLatin1String>
#include <QVector>

// What stands beside a label of the additional scan parameters frame.
enum class ScanParameterField {
    Increment,       // txtData(9)
    Altitude,        // txtData(10)
    Direction,       // the initial scan direction list
    IndependentAxis, // cboIndAxis
    None,            // a hidden label without a control
};

// One row of the additional scan parameters frame.
struct ScanParameterRow
{
    int labelIndex; // lblScanParam(n)
    qint32 textId;
    const char *designText;
    ScanParameterField field;
};

// Where the start point's Reset takes the surface normal from.
enum class ResetNormal {
    DepIndAxis,   // the feature's dependent/independent axis pair: its first axis
    WorkingPlane, // the working plane's second axis
    // The axis the dependent/independent pair leaves out: the pair spans the surface, the
    // normal stands on it.
    DepIndAxisLeftOut,
};

// What the scan path pages of the wizards do differently. Each wizard's page is this page with
// its own set of rules.
struct ScanPathRules
{
    // The normal goes back to the working plane's second axis on every load of the page.
    bool resetsNormalOnEveryLoad;
    // The third axis is the operator's, unless the lock on the machine parameters page holds it:
    // then its normal and end point boxes are disabled, the end point takes the start point's
    // third coordinate (typed or taught) and the focus starts on the plane's first axis. Without
    // this rule the third axis is always held.
    bool thirdAxisHeldOnlyWhenLocked;
    // "-" may be typed into the altitude box.
    bool altitudeMayBeNegative;
    // A taught point is moved back by the probe radius even without probe compensation.
    bool teachAlwaysCompensates;
    ResetNormal startResetNormal;
    // The end point's Reset keeps the start point's third coordinate (otherwise 0, 0, 0).
    bool endResetKeepsThirdAxis;
    // The rows of the additional scan parameters frame, top to bottom.
    QVector<ScanParameterRow> parameterRows;
    // Object name of the initial scan direction list.
    QLatin1String directionListName;
    // The "Maintain Surface Track Active" box below the rows.
    bool trackActiveBox;
    // The form's initialization starts the increment from the feature's DistTouch and hands the
    // page's normal, direction vector, independent axis and scan direction to the feature.
    bool initialValuesFromFeature;
    // The start point's toolbar offers "Copy Start Point to End Point": in a working plane the end
    // often lies beside the start on the same wall.
    bool startCopiesToEnd;
    // The scan runs in space rather than in the working plane: points are taught along all three
    // axes and the scan sets off along an axis direction or a vector of the operator's. The page
    // is then UnknownScanPathPage, with its own additional parameters frame.
    bool scanInSpace;
};

const ScanPathRules &scanPathRules(WizardKind kind);
