/*
 * Holds the three wizards' data output variants as constant tables and picks one by wizard kind.
 * Each variant lists its file types, pairing an extension with the output type code handed to the
 * agent and saying whether the Q-Data boxes show. The page looks up a chosen file's extension with
 * fileType. The variant's flags decide which controls the page offers.
 */
#include "DataOutputVariant.h"

#include <QString>

namespace {

// The touch scan offers seven file types. "nc" and "ncc" share code 5 and one filter pair. Every
// other code equals the position of its pair in the filter, for example dat in the sixth pair with
// code 6. In the soft scan table, dat is also the sixth pair but carries code 7.
const DataOutputVariant TouchScanOutput{
    .saveAsFilter = QLatin1String("CSV (*.csv)|*.csv|CADL (*.cdl)|*.cdl|DXF (*.dxf)|*.dxf|IGES (*.igs)|*.igs"
                                  "|NCC (*.nc;*.ncc)|*.nc;*.ncc|IQ-ASCII (*.dat)|*.dat|Target (*.trg)|*.trg"),
    .fileTypes = {{QLatin1String("csv"), 1, QDataBoxes::Hide},
                  {QLatin1String("cdl"), 2, QDataBoxes::Hide},
                  {QLatin1String("dxf"), 3, QDataBoxes::Hide},
                  {QLatin1String("igs"), 4, QDataBoxes::Hide},
                  {QLatin1String("nc"), 5, QDataBoxes::Hide},
                  {QLatin1String("ncc"), 5, QDataBoxes::Hide},
                  {QLatin1String("dat"), 6, QDataBoxes::Hide},
                  {QLatin1String("trg"), 7, QDataBoxes::Hide}},
    .compensationRule = CompensationRule::SoftProbeOrNoProbeCompensation,
    .lowerCaseDirections = false,
    .clearButton = true,
    .plotPoints = true,
    .appendData = true,
    .keepsOldScanData = true,
    .igesBox = false,
};

// A soft probe writes no target files, and its compensation is the host's business whenever the
// mode page leaves the radius alone.
const DataOutputVariant SoftScanOutput{
    .saveAsFilter = QLatin1String("CSV (*.csv)|*.csv|CADL (*.cdl)|*.cdl|DXF (*.dxf)|*.dxf|IGES (*.igs)|*.igs"
                                  "|NCC (*.ncc;*.nc)|*.ncc;*.nc|IQ-ASCII (*.dat)|*.dat"),
    .fileTypes = {{QLatin1String("csv"), 1, QDataBoxes::Hide},
                  {QLatin1String("cdl"), 2, QDataBoxes::Hide},
                  {QLatin1String("dxf"), 3, QDataBoxes::Hide},
                  {QLatin1String("igs"), 4, QDataBoxes::Hide},
                  {QLatin1String("nc"), 5, QDataBoxes::Hide},
                  {QLatin1String("ncc"), 5, QDataBoxes::Hide},
                  {QLatin1String("dat"), 7, QDataBoxes::Hide}},
    .compensationRule = CompensationRule::NoProbeCompensation,
    .lowerCaseDirections = true,
    .clearButton = true,
    .plotPoints = true,
    .appendData = true,
    .keepsOldScanData = true,
    .igesBox = false,
};

// The unknown scan writes its files through its own output component: Q-Data files carry the
// part, piece and R of the additional information frame.
const DataOutputVariant UnknownScanOutput{
    .saveAsFilter = QLatin1String(
        "CSV (*.csv)|*.csv|DXF (*.dxf)|*.dxf|IGES (*.igs)|*.igs|Q-Data (*.dat)|*.dat|CADL (*.cdl)|*.cdl"),
    .fileTypes = {{QLatin1String("csv"), 1, QDataBoxes::Hide},
                  {QLatin1String("dxf"), 2, QDataBoxes::Hide},
                  {QLatin1String("igs"), 3, QDataBoxes::Hide},
                  {QLatin1String("dat"), 4, QDataBoxes::Show},
                  {QLatin1String("cdl"), 5, QDataBoxes::Hide}},
    .compensationRule = CompensationRule::SoftProbeOrNoProbeCompensation,
    .lowerCaseDirections = true,
    .clearButton = false,
    .plotPoints = false,
    .appendData = false,
    .keepsOldScanData = false,
    .igesBox = true,
};

} // namespace

// Compares the extension with each entry in table order and returns the first match, ignoring
// case, so "NCC" gives code 5. The pointer refers into a namespace-scope constant and stays valid
// for the whole run. An extension with its dot, such as ".csv", or an empty one finds nothing and
// gives nullptr.
const OutputFileKind *DataOutputVariant::fileType(const QString &extension) const
{
    for (const OutputFileKind &kind : fileTypes) {
        if (extension.compare(kind.extension, Qt::CaseInsensitive) == 0)
            return &kind;
    }
    return nullptr;
}

const DataOutputVariant &dataOutputVariant(WizardKind kind)
{
    // WizardKind::TouchScan, and any value outside the three named kinds, falls through to the
    // touch scan's table.
    switch (kind) {
    case WizardKind::SoftScan:
        return SoftScanOutput;
    case WizardKind::Unknown:
        return UnknownScanOutput;
    case WizardKind::TouchScan:
        break;
    }
    return TouchScanOutput;
}
