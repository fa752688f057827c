/*
 * Plays the host behind the report grid. The constructor sets S0 to 0, turns both tolerancing
 * switches off and sets the plane to XY. sendCommand logs every command. For "DT n" it counts the
 * command as waiting and runs whileRecomputing once. It then recomputes row n in the core data.
 */
#include "FakeReportGridOwner.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

FakeReportGridOwner::FakeReportGridOwner()
{
    coreData->setValue(QStringLiteral("S0"), qint32(0));
    coreData->setValue(QStringLiteral("LimitTolerancing"), false);
    coreData->setValue(QStringLiteral("MMCTolerancing"), false);
    feature->setValue(QStringLiteral("ActivePlane"), QStringLiteral("XY"));
}

void FakeReportGridOwner::recompute(qint16 da)
{
    // A nonzero S0 leaves the row untouched, as if the host failed.
    if (coreData->value(QStringLiteral("S0")).toLong() != 0)
        return;
    if (da == 9) {
        // For example, deviations of 0.03, 0.04 and 0 in rows 2 to 4 give a position of 2 × 0.05 =
        // 0.1. With MMC, the bonus is the diameter's positive excess; column 2 becomes
        // positionTolerance plus that bonus.
        double sum = 0.0;
        for (qint16 axis = 2; axis <= 4; ++axis)
            sum += qPow(s(axis, 0) - s(axis, 1), 2);
        const double bonus = coreData->value(QStringLiteral("MMCTolerancing")).toBool()
                                 ? std::max(0.0, s(5, 0) - s(5, 1))
                                 : 0.0;
        const double plus = positionTolerance + bonus;
        const double position = 2.0 * std::sqrt(sum);
        setS(9, 2, plus);
        setS(9, 4, position);
        setS(9, 5, position > plus ? position - plus : 0.0);
        return;
    }
    const double actual = s(da, 0);
    const double deviation = actual - s(da, 1);
    double out = 0.0;
    // With limit tolerancing, columns 2 and 3 are absolute limits. For example, actual 10.2 with
    // limits 10.1 and 9.9 gives 0.1 out; actual 9.8 gives -0.1.
    if (coreData->value(QStringLiteral("LimitTolerancing")).toBool()) {
        if (actual > s(da, 2))
            out = actual - s(da, 2);
        else if (actual < s(da, 3))
            out = actual - s(da, 3);
    } else {
        if (deviation > s(da, 2))
            out = deviation - s(da, 2);
        else if (deviation < -s(da, 3))
            out = deviation + s(da, 3);
    }
    setS(da, 4, deviation);
    setS(da, 5, out);
}

void FakeReportGridOwner::sendCommand(const QString &command)
{
    commands.append(command);
    if (!command.startsWith(QLatin1String("DT ")))
        return;
    ++recomputesWaiting;
    mostRecomputesWaiting = std::max(mostRecomputesWaiting, recomputesWaiting);
    // The hook is cleared before it is called, so it runs only once. A "DT" it sends from inside
    // then runs plainly and raises the waiting count to 2.
    if (whileRecomputing)
        std::exchange(whileRecomputing, nullptr)(command);
    recompute(qint16(command.mid(3).toInt()));
    --recomputesWaiting;
}

QStringList FakeReportGridOwner::recomputeCommands() const
{
    QStringList result;
    for (const QString &command : commands) {
        if (command.startsWith(QLatin1String("DT ")))
            result.append(command);
    }
    return result;
}
