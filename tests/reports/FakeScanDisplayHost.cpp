/*
 * Sets up the scan-display agent's host objects. AppendRecord -1 makes the command list refuse
 * commands, and the unit is metric. CreateUnknownPlot records each call with the box's size and
 * the current screen pointer. After that it either throws, returns false, or writes the picture
 * file chosen by picture.
 */
#include "FakeScanDisplayHost.h"

#include "platform/automation/AutomationError.h"

#include <QFile>

FakeScanDisplayAgent::FakeScanDisplayAgent()
{
    feature->setValue(QStringLiteral("AppendRecord"), qint32(-1));
    coreData->setValue(QStringLiteral("Inches"), false);
    context->setValue(QStringLiteral("ProgramInformationFile"), QString());
}

bool FakeScanDisplayAgent::CreateUnknownPlot(const automation::DispatchPtr &ctl, const QString &FileName,
                                             qint16 iViewNo)
{
    PlotCall call;
    call.fileName = FileName;
    call.view = iViewNo;
    call.scaleWidth = automation::deref(ctl).get(QStringLiteral("ScaleWidth")).toLong();
    call.scaleHeight = automation::deref(ctl).get(QStringLiteral("ScaleHeight")).toLong();
    // The pointer is captured during the call, so a test can check the cursor the display shows
    // while plotting.
    call.pointer = ui::screenPointer();
    plotCalls.append(call);

    // The call is recorded before the throw, so plotCalls grows even on failure.
    if (failPlot)
        throw automation::AutomationError(5000, QStringLiteral("Drubble.PlotUnknown"),
                                          QStringLiteral("no plot"));
    if (picture == Picture::None)
        return false;
    QFile file(picturePath());
    // If the file cannot be opened, the call answers false, the same as Picture::None.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (picture == Picture::NotSvg) {
        file.write("EMF\x01\x02 not a picture of this platform");
        return true;
    }
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                       "viewBox=\"0 0 %1 %2\"><rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                       "fill=\"%3\"/></svg>")
            .arg(call.scaleWidth)
            .arg(call.scaleHeight)
            .arg(viewColour(iViewNo).name());
    file.write(svg.toUtf8());
    return true;
}

QColor FakeScanDisplayAgent::viewColour(qint16 view)
{
    // The hue steps 40 degrees per view, so view 3 gives hue 120; views nine apart, such as 0 and
    // 9, share a colour.
    return QColor::fromHsv((view * 40) % 360, 255, 200);
}
