// The pages of the feature report, the form plot and the boxes of the format page.

#include "FormInspectionRpt.h"

#include "FormInspectionRptNames.h"
#include "ReportDialogAgent.h"
#include "ReportGraphics.h"
#include "ResultGrid.h"
#include "UnknownPlotPicture.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/SharedVariables.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QTabBar>

namespace names = FormInspectionRptNames;
using automation::Args;
using automation::Variant;

namespace {

// Where the grid sits on the format page and on the nominals page, in twips of the page.
constexpr QPoint FormatGridPlace(120, 2640);
constexpr QPoint NominalsGridPlace(120, 720);

const QString PictureFileName = QStringLiteral("tmpEmfFile.emf");

QString source(const char *operation)
{
    return names::form + QLatin1Char('.') + QLatin1String(operation);
}

double numberOf(const QString &text)
{
    try {
        return Variant(text).toDouble();
    } catch (const automation::AutomationError &) {
        return 0.0;
    }
}

// "##0." and the decimals: one digit at least before the point, and the point even without
// decimals ("12.").
QString magnificationText(double value, qint16 decimals)
{
    QString text = modUtilities::FormatNumber(value, modUtilities::DisplayFormat(decimals));
    if (decimals <= 0)
        text += modUtilities::LocaleDecimalSeparator();
    return text;
}

} // namespace

void FormInspectionRpt::tabChanged(int index)
{
    if (m_cancelPressed || index < 0)
        return;
    guarded([this, index] { showPage(index); });
}

void FormInspectionRpt::showPage(int page)
{
    const int previous = m_reportPage;
    if (m_picAgent[previous])
        m_picAgent[previous]->hide();
    m_reportPage = qint16(page);
    if (m_tabReport->currentIndex() != page) {
        const QSignalBlocker block(m_tabReport);
        m_tabReport->setCurrentIndex(page);
    }
    switch (page) {
    case FormatPage: {
        placeGrid(FormatPage);
        m_grid->setFormatMode(true);
        // The page is there at once; the restored format's values follow when the host has
        // answered, instead of an empty page while it works.
        const ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
        showPageNow(page);
        if (m_activated)
            m_grid->RestoreFormat();
        m_txtFeatureName->setFocus();
        break;
    }
    case NominalsPage: {
        // As on the format page: the page is drawn before the host is asked for the plane, the
        // tolerancing and the new format, and the pointer tells the operator to wait for the
        // grid. The grid joins the page when its rows are known, so that the format page's rows
        // never show under the nominals' heading.
        const ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
        showPageNow(page);
        // The format page's choice is saved by the grid only while it is still in format mode.
        m_grid->EnterNominalMode();
        m_grid->setFormatMode(false);
        placeGrid(NominalsPage);
        m_grid->cell(0)->setFocus();
        break;
    }
    case FormPlotPage:
        if (previous == FormatPage) {
            m_grid->SaveFormat();
            m_grid->setFormatMode(false);
        }
        m_picAgent[page]->show();
        shared().PlotMagnification = 0;
        drawFormPlot();
        break;
    default:
        break;
    }
}

void FormInspectionRpt::showPageNow(int page)
{
    m_picAgent[page]->show();
    // Painted here and now: a call into the host that does not turn the event loop would
    // otherwise leave the page blank until it returns. Only the page is painted; no other
    // event (a click, a timer) runs in the middle of the change of page.
    m_picAgent[page]->repaint();
}

void FormInspectionRpt::placeGrid(int page)
{
    m_grid->setParent(m_picAgent[page]);
    const QPoint place = page == NominalsPage ? NominalsGridPlace : FormatGridPlace;
    m_grid->move(ui::toPixelsX(place.x()), ui::toPixelsY(place.y()));
    m_grid->show();
}

void FormInspectionRpt::drawFormPlot()
{
    m_txtMagnification->setEnabled(false);
    const ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
    const auto enableAgain = qScopeGuard([this] { m_txtMagnification->setEnabled(true); });

    automation::Dispatch &feature = automation::deref(m_fmc, source("DrawPlot"));
    QString dataKind;
    if (!feature.get(QStringLiteral("ScanMode")).toBool())
        dataKind = QStringLiteral("INTERNAL");
    else if (feature.get(QStringLiteral("BestFit")).toBool())
        dataKind = QStringLiteral("USER");
    else if (feature.get(QStringLiteral("FilterModeUnd")).toBool() ||
             feature.get(QStringLiteral("FilterModeRwc")).toBool())
        dataKind = QStringLiteral("FLTRDATA");
    else
        dataKind = QStringLiteral("SCANDATA");

    // A picture of an earlier plot must never be shown as this one: should the component fail to
    // write the file, the box stays empty.
    const QString picturePath = modUtilities::TempDirectory() + QLatin1Char('/') + PictureFileName;
    m_picFormPlot->clearPicture();
    QFile::remove(picturePath);

    static Variant plotValue(0.0);
    static Variant plotFlag(false);
    SharedVariables &variables = shared();
    Args args{Variant(m_agent ? m_agent->agentObject() : automation::DispatchPtr()), Variant(m_plotBox),
              plotFlag, Variant(variables.PlotMagnification)};
    if (m_featureType == 3) {
        const bool compensated = feature.get(QStringLiteral("ProbeCompState")).toBool();
        args.append(compensated ? feature.get(QStringLiteral("ProbeCompType"))
                                : Variant(QStringLiteral("off")));
    } else if (m_featureType >= 4 && m_featureType <= 6) {
        args.append(Variant(QStringLiteral("PartialArc")));
    }
    args.append(Variant(dataKind));
    args.append(plotValue);
    const qsizetype valueAt = args.size() - 1;
    automation::deref(variables.FeaturePlotter, source("DrawPlot")).callByRef(QStringLiteral("Plot"), args);
    // The component hands back what it chose; the next plot starts from there.
    plotFlag = args.at(2);
    variables.PlotMagnification = args.at(3).toDouble();
    plotValue = args.at(valueAt);

    m_picFormPlot->loadPicture(picturePath);
    m_txtMagnification->setText(magnificationText(variables.PlotMagnification, m_linearDecimals));
}

void FormInspectionRpt::magnificationChanged(const QString &text)
{
    shared().PlotMagnification = numberOf(text);
}

void FormInspectionRpt::magnificationLeft()
{
    if (!m_agent)
        return;
    m_txtMagnification->setText(
        modUtilities::FormatNumber(shared().PlotMagnification, m_agent->LinearFormat()));
    drawFormPlot();
}

void FormInspectionRpt::showValuesChanged()
{
    const bool values = m_chkShowValues->isChecked();
    const bool formPage = m_tabReport->count() > FormPlotPage;
    if (!values) {
        m_chkColHead->setChecked(false);
        m_chkColHead->setEnabled(false);
        m_chkShowGraph->setChecked(false);
        m_chkShowGraph->setEnabled(false);
        m_chkShowForm->setChecked(false);
        m_chkShowForm->setEnabled(false);
        m_chkShowForm->setVisible(formPage);
        return;
    }
    m_chkColHead->setEnabled(true);
    m_chkShowGraph->setEnabled(true);
    m_chkShowForm->setEnabled(formPage);
    m_chkShowForm->setVisible(formPage);
    if (!formPage)
        m_chkShowForm->setChecked(false);
}

void FormInspectionRpt::idTextChanged(const QString &text)
{
    m_chkIDData->setChecked(!text.isEmpty());
}

void FormInspectionRpt::paintGraphic()
{
    if (!m_mlb)
        return;
    qint32 dataAddress = 0;
    try {
        dataAddress = m_mlb->get(QStringLiteral("DataAddress")).toLong();
    } catch (const automation::AutomationError &) {
        // A host that cannot tell which results to draw gets a blank preview.
        return;
    }
    QPainter painter(m_picGraphic);
    ReportGraphics::draw(painter, m_picGraphic->contentsRect(), dataAddress);
}

bool FormInspectionRpt::featureNameKey(QKeyEvent *event)
{
    const QString text = event->text();
    // Keys without a character (arrows, Home, Delete) and Enter and Esc keep their meaning.
    if (event->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QChar c = text.at(0);
    const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('z');
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (upper || digit || c == QLatin1Char('_'))
        return false;
    if (lower) {
        m_txtFeatureName->insert(QString(c.toUpper()));
        return true;
    }
    ui::beep();
    return true;
}
