#pragma once

#include "FormPlot.h"

#include "platform/automation/Dispatch.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace host {

// The host's feature-plot components ("Drubble.PlotCircle" and its siblings), which the report
// dialog asks to draw the form plot of the fitted feature into the picture file
// "tmpEmfFile.emf": Plot(agent, ctl, flag, magnification, [mode,] data kind, value), every
// argument by reference. Lines and circles take the mode, the others do not.
//
// Each draws the form plot of the host's last fit (FormPlot) from the points of the agent's scan
// data file, in the unit of the agent's registers; a sphere's great circle lies in the feature's
// ActivePlane. A magnification of 0 asks the component to choose one, which it writes back into
// the argument; any other argument is handed back as it came.
class FeaturePlot : public automation::Dispatch
{
public:
    // fits gives the host's last fit; without one no plot can be drawn.
    FeaturePlot(QString progId, QString temporaryDirectory, FitSource fits = {});

    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;
    QStringList memberList() const override;

    // The ProgIDs of the feature types that have a form plot.
    static QStringList progIds();
    // The feature type a component draws, by its ProgID or its plot command's name
    // ("Drubble.PlotCircle", "Lovatt.PlotCircle": 5); 0 for none.
    static int featureTypeOf(const QString &component);
    // True for the types whose Plot takes a mode before the data kind.
    static bool takesMode(int type);
    // True for the data kinds a caller may ask for.
    static bool isDataKind(const QString &kind);

    // The form plot of fitted, of feature type type, from the points of scanFile (a path, then
    // " /I" or " /M"); plane ("XY", "ZX", "YZ") is the feature's, where a sphere's great circle is
    // drawn. magnification as for Plot. False, with the reason, when the type has no form plot,
    // there is no fit of that type or the picture cannot be made.
    static bool draw(int type, const FittedFeature &fitted, const QString &scanFile, const QString &plane,
                     QSize pixels, double &magnification, QByteArray &picture, QString *error);

    QString lastError() const { return m_lastError; }

private:
    bool plot(automation::Args &args);

    QString m_progId;
    int m_type = 0;
    QString m_temporaryDirectory;
    FitSource m_fits;
    QString m_lastError;
};

} // namespace host
