#pragma once

#include "WizardForm.h"

#include <QLatin1String>
#include <QVector>

// What happens to the Q-Data boxes when a file of a type is chosen.
enum class QDataBoxes { Hide, Show };

// One scan data file type the Save As dialog can produce.
struct OutputFileKind
{
    QLatin1String extension; // without the dot, lower case; matched without regard to case
    qint16 code;             // OutputFileType handed to the agent
    QDataBoxes qDataBoxes;
};

// When the compensation list offers more than "off".
enum class CompensationRule {
    // With a soft probe, or when the mode page does not compensate the probe radius itself.
    SoftProbeOrNoProbeCompensation,
    // Only when the mode page does not compensate the probe radius.
    NoProbeCompensation,
};

// What tells the data output pages of the three wizards apart.
struct DataOutputVariant
{
    // Filter of the Save As dialog: "description|patterns" pairs joined by "|", patterns separated
    // by ";". The filter index of a file type is the position of the first pair naming its
    // extension.
    QLatin1String saveAsFilter;
    QVector<OutputFileKind> fileTypes;
    CompensationRule compensationRule;
    // Line and plane list their "off" and their directions in lower case ("+x"), not "OFF", "+X".
    bool lowerCaseDirections;
    // The Clear button, which forgets the chosen file.
    bool clearButton;
    // "Plot Points" can be chosen; Build Feature takes it away while it is checked.
    bool plotPoints;
    // "Append Data to File" becomes available once a file has been chosen.
    bool appendData;
    // Choosing an existing file tells the feature object to keep its old data
    // (OldScanDataFile, tmpScanDataFile).
    bool keepsOldScanData;
    // A hidden box for IGES details in the additional information frame.
    bool igesBox;

    // The file type of an extension (without the dot), nullptr when the wizard has none.
    const OutputFileKind *fileType(const QString &extension) const;
};

const DataOutputVariant &dataOutputVariant(WizardKind kind);
