#pragma once

#include "ReportHostObjects.h"

#include "reports/ScanDisplayAgent.h"

#include "platform/ui/ScreenPointer.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

// The agent behind the scan display, with the host objects the display reads (the scaffold's
// fake): the feature's working plane (Empty: none) and command list, which refuses every
// command until a test sets its answer, the core data's unit and the context's program
// information file. Its plot call plays the host's plot component: it reads the picture box's
// size through the object it is handed and writes the picture file, a rectangle of the box's
// size in the colour of the view, into the temporary directory.
class FakeScanDisplayAgent : public ScanDisplayAgent, public reporttest::HostObjects
{
public:
    enum class Picture { Svg, NotSvg, None };

    struct PlotCall
    {
        QString fileName;
        qint16 view = 0;
        qint32 scaleWidth = 0;
        qint32 scaleHeight = 0;
        ui::ScreenPointer pointer = ui::ScreenPointer::Default;
    };

    automation::DispatchPtr FMC() override { return withoutFeature ? nullptr : feature; }
    automation::DispatchPtr MLB() override { return coreData; }
    automation::DispatchPtr Context() override { return context; }
    bool CreateUnknownPlot(const automation::DispatchPtr &ctl, const QString &FileName,
                           qint16 iViewNo) override;

    FakeScanDisplayAgent();

    static QColor viewColour(qint16 view);
    static QString picturePath() { return reporttest::picturePath(); }

    Picture picture = Picture::Svg;
    bool failPlot = false;
    bool withoutFeature = false;
    QList<PlotCall> plotCalls;
};
