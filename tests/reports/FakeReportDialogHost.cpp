/*
 * Seeds the fake report agent's host objects with a circle's data and plays the host's answers to
 * commands. The constructor replaces the context, then fills the core-data registers and switches.
 * It also sets the feature's modes and values, and its position calls, which answer through their
 * arguments. InternalSendCommand records each command and calls onCommand. For "DT n" it then
 * recomputes row n, but only while S0 is 0. Cells of the result array are read and written through
 * reporttest's helpers on coreData, so s, setRow, resultArray and recompute all see the same
 * values.
 */
#include "FakeReportDialogHost.h"

#include <QFile>

#include <cmath>

using automation::Args;
using automation::Variant;

namespace {

// The feature's nominal positions, as GetFirstPosition(x, y, z) hands them back by reference.
Variant threeByReference(Args &args, const std::array<double, 3> &values)
{
    // At most three arguments are written. With fewer arguments the missing values are dropped,
    // and arguments past the third keep what they held.
    for (qsizetype i = 0; i < args.size() && i < 3; ++i)
        args[i] = Variant(values[std::size_t(i)]);
    return Variant();
}

} // namespace

FakeReportAgent::FakeReportAgent()
{
    // The context from makeContext carries the user key, an empty program information file and the
    // host version.
    context = makeContext();
    coreData->setValue(QStringLiteral("S4"), qint16(5));
    // S6A(0), S6A(1) and S6A(2) become 7, 4 and 2.
    const qint16 s6a[] = {7, 4, 2};
    for (int n = 0; n < 3; ++n)
        coreData->setValue(QStringLiteral("S6A(%1)").arg(n), s6a[n]);
    // S0 at 0 lets each "DT n" recompute its row; a test sets it nonzero to make the host fail.
    coreData->setValue(QStringLiteral("S0"), qint32(0));
    coreData->setValue(QStringLiteral("s1"), qint16(2));
    coreData->setValue(QStringLiteral("LimitTolerancing"), false);
    coreData->setValue(QStringLiteral("MMCTolerancing"), false);
    coreData->setValue(QStringLiteral("Inches"), false);
    coreData->setValue(QStringLiteral("DataAddress"), qint32(4711));

    feature->setValue(QStringLiteral("AutoMode"), true);
    feature->setValue(QStringLiteral("TeachMode"), false);
    feature->setValue(QStringLiteral("TypeIsStepCylinder"), false);
    // GetFirstPosition hands back (10, 20, 30), GetThirdPosition (-1, -2, -3) and
    // GetDirectionVector (0, 0, 1).
    feature->on(QStringLiteral("GetFirstPosition"), [](Args &args) {
        return threeByReference(args, {10, 20, 30});
    });
    feature->on(QStringLiteral("GetThirdPosition"), [](Args &args) {
        return threeByReference(args, {-1, -2, -3});
    });
    feature->on(QStringLiteral("GetDirectionVector"), [](Args &args) {
        return threeByReference(args, {0, 0, 1});
    });
    feature->setValue(QStringLiteral("Diameter"), 25.0);
    feature->setValue(QStringLiteral("Diameter2"), 12.0);
    feature->setValue(QStringLiteral("Offset"), 3.0);
    feature->setValue(QStringLiteral("ScanMode"), true);
    feature->setValue(QStringLiteral("BestFit"), true);
    feature->setValue(QStringLiteral("FilterModeUnd"), false);
    feature->setValue(QStringLiteral("FilterModeRwc"), false);
    feature->setValue(QStringLiteral("ProbeCompState"), false);
    feature->setValue(QStringLiteral("ProbeCompType"), QStringLiteral("2D"));
    feature->setValue(QStringLiteral("ActivePlane"), QStringLiteral("XY"));
    // The command list accepts every command.
    feature->setValue(QStringLiteral("AppendRecord"), qint32(1));
}

std::shared_ptr<testsupport::FakeDispatch> FakeReportAgent::makeContext()
{
    auto context = reporttest::hostObject(QStringLiteral("Context"));
    context->setValue(QStringLiteral("UserKey"), QStringLiteral("Users\\Ann"));
    context->setValue(QStringLiteral("ProgramInformationFile"), QString());
    context->setValue(QStringLiteral("HostMlbVersion"), QStringLiteral("3.1"));
    return context;
}

std::shared_ptr<testsupport::FakeDispatch> FakeReportAgent::makeFeaturePlotter()
{
    auto plotter = reporttest::hostObject(QStringLiteral("Drubble.PlotCircle"));
    plotter->setValue(QStringLiteral("ChosenMagnification"), 5.0);
    // The handler is stored in the plotter, so it captures only a weak pointer to avoid keeping
    // its own owner alive.
    std::weak_ptr<testsupport::FakeDispatch> weak = plotter;
    plotter->on(QStringLiteral("Plot"), [weak](Args &args) {
        // Plot needs at least six arguments; fewer throws the wrong-argument-count error.
        if (args.size() < 6)
            throw automation::AutomationError::standard(automation::ErrWrongArgumentCount);
        // A magnification of 0 asks for a choice, and argument 3 becomes ChosenMagnification, 5.0
        // unless a test changes it.
        if (args.at(3).toDouble() == 0)
            args[3] = weak.lock()->value(QStringLiteral("ChosenMagnification"));
        // Argument 2 is set to true, and the last argument goes up by one, for example 4 to 5.
        args[2] = Variant(true);
        args[args.size() - 1] = Variant(args.last().toDouble() + 1);
        // The picture is a fixed 10 by 10 blue SVG. If the file cannot be opened, Plot still
        // answers true.
        QFile file(reporttest::picturePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                       "<rect width=\"10\" height=\"10\" fill=\"blue\"/></svg>");
        return Variant(true);
    });
    return plotter;
}

void FakeReportAgent::setRow(qint16 da, const std::array<double, 6> &row)
{
    // Writes columns 0 to 5 of row da in that order.
    for (qint16 column = 0; column < 6; ++column)
        reporttest::setResultValue(*coreData, da, column, row[std::size_t(column)]);
}

FakeReportAgent::ResultArray FakeReportAgent::resultArray() const
{
    ResultArray cells{};
    // Reads all 18 rows by 6 columns; resultArray taken before and after an action shows which
    // cells changed.
    for (qint16 da = 0; da < qint16(cells.size()); ++da) {
        for (qint16 column = 0; column < 6; ++column)
            cells[std::size_t(da)][std::size_t(column)] = s(da, column);
    }
    return cells;
}

void FakeReportAgent::recompute(qint16 da)
{
    const auto set = [&](qint16 column, double value) {
        reporttest::setResultValue(*coreData, da, column, value);
    };
    // Column 0 of row 9 is written before the deviation below is taken, so row 9's deviation uses
    // the new value. For example, X and Y deviations of 0.03 and 0.04 give 2 × 0.05 = 0.1.
    if (da == 9) {
        // Position tolerance from the X and Y deviations.
        set(0, 2 * std::hypot(s(2, 0) - s(2, 1), s(3, 0) - s(3, 1)));
    }
    // Column 4 is actual minus nominal. Column 5 is the excess over the upper tolerance (column
    // 2), or below the negated lower tolerance (column 3), else 0. For example, 25.12 against 25
    // with upper 0.1 gives 0.02; 24.9 with lower 0.05 gives -0.05.
    const double deviation = s(da, 0) - s(da, 1);
    set(4, deviation);
    set(5, deviation > s(da, 2) ? deviation - s(da, 2) : (deviation < -s(da, 3) ? deviation + s(da, 3) : 0));
}

void FakeReportAgent::InternalSendCommand(const Variant &v, const Variant &)
{
    const QString command = v.toString();
    sent.append(command);
    // onCommand runs before the recompute, so a test sees the dialog and the result array as they
    // were before the host answered.
    if (onCommand)
        onCommand(command);
    // "DT 9" gives row 9. Text after "DT " that is not a number converts to 0 and recomputes row
    // 0. A nonzero S0 leaves every cell unchanged.
    if (command.startsWith(QLatin1String("DT ")) && coreData->value(QStringLiteral("S0")).toLong() == 0)
        recompute(qint16(command.mid(3).toInt()));
}

void FakeReportAgent::TouchKeyboard(const QString &sPrompt, const automation::DispatchPtr &ctrl)
{
    // The control's text is recorded before it is overwritten, so a test sees both the prompt and
    // what the box held.
    keyboardCalls.append({sPrompt, automation::deref(ctrl).get(QStringLiteral("Text")).toString()});
    automation::deref(ctrl).put(QStringLiteral("Text"), Variant(QStringLiteral("FROM KEYBOARD")));
}
