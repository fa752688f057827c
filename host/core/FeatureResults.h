#pragma once

#include "host/results/ScanDataFile.h"
#include "host/results/fits/FeatureFit.h"

#include "platform/automation/Variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace cmm::part {
class PartModel;
}

namespace host {

class CoreData;
class FeatureObject;

// The host's result array of the measured feature: the rows s(DA, column) of the core-data object
// (DA 0 to 17; columns 0 actual, 1 nominal, 2 plus or upper limit, 3 minus or lower limit,
// 4 deviation, 5 out of tolerance) and S4, the feature's type. host/SETTINGS.md lists what each
// row holds.
//
// Solving. When the scan of a feature with BestFit has ended, the host fits the type BestFitType
// names to the points of the feature's scan data file and fills the array anew: actuals in the
// host's unit (angles in degrees), nominals equal to the actuals (a host's default until the
// program or the operator gives others), tolerances 0 (not toleranced), deviations 0. Types
// without a fit keep their type in S4 and get only the position, the centroid of the points.
// Sphere, cylinder and cone report where a host reports them: the centre, or the axis point
// nearest the points' centroid with the diameter there.
//
// Commands carried out here: "SOLVE" solves at once; "DT n" computes the deviation and the
// out-of-tolerance of row n from its actual, nominal and tolerances ("DT 9": the true position);
// "DV n,col,value" sets s(n, col). Each sets S0 to 0, or to -1 when it could not be done.
class FeatureResults
{
public:
    // The feature type a feature object's BestFitType names ("bc" or 5 for a circle); 0 if none.
    static int bestFitTypeCode(const automation::Variant &value);

    struct Outcome
    {
        bool ok = false;
        QString message;
    };

    explicit FeatureResults(std::shared_ptr<CoreData> registers);

    // What the host's machine probed the points with. On the CAD part the points are probe
    // centres: the fit's size and place are moved by the probe's radius onto the part's surface
    // (a hole grows, a boss shrinks, a plane moves into the material), and the feature of the
    // face the points lie on becomes the nominal (CadNominal). On the imaginary part the points
    // lie on the surface already: radius 0 and no part.
    struct Probing
    {
        double radius = 0.0;
        std::shared_ptr<const cmm::part::PartModel> part;
    };
    void setProbingSource(std::function<Probing()> source) { m_probing = std::move(source); }
    ~FeatureResults();

    static constexpr int RowCount = 18;
    static constexpr int ColumnCount = 6;

    // True for "SOLVE", "DT ..." and "DV ...".
    static bool isCommand(const QString &command);
    Outcome execute(const QString &command, const FeatureObject *feature);

    // Fits the feature's scan and fills the array; false, with the reason, when the feature asks
    // for no best fit, its scan cannot be read or the fit fails (the position is filled anyway
    // when there are points).
    Outcome solve(const FeatureObject &feature);
    // The same for points in millimetres.
    Outcome solvePoints(int type, const QList<ScanPoint> &points);

    // Solves when the scan changed since the last solve (scanRevision counts its changes) and the
    // feature's motion has ended: no step point remains before the solve record of its list.
    bool solveWhenScanEnded(const FeatureObject &feature, int scanRevision, Outcome *outcome = nullptr);

    bool deviation(int row);
    bool setValue(int row, int column, double value);

    // The fit behind the array, in millimetres; not ok when the last solve fitted nothing.
    const fits::FitResult &lastFit() const { return m_fit; }
    // True when the points were taken from inside the feature (a hole), judged by their normals.
    bool isInternal() const { return m_internal; }

private:
    void clearArray();
    // The rows of a fit: actuals in column 0; column 1 the nominal's rows when there is one, else
    // the actuals again.
    void fillActuals(int type, const fits::FitResult &fit, const fits::Points &points,
                     const fits::FitResult *nominal = nullptr);
    // Moves the fit from the probe centres onto the part's surface by the probe's radius.
    void compensate(int type, double radius, const QList<ScanPoint> &scan);
    void rowsOf(int type, const fits::FitResult &fit, const fits::Points &points, double rows[]) const;
    void fillPosition(const Eigen::Vector3d &position);
    bool truePosition();
    int axisRow(int which) const;
    fits::Hint workingPlane() const;

    std::shared_ptr<CoreData> m_registers;
    fits::FitResult m_fit;
    bool m_internal = true;
    std::function<Probing()> m_probing;
    int m_solvedRevision = -1;
};

} // namespace host
