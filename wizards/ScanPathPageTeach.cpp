#include "ScanPathPage.h"

#include "ScanPathPageNames.h"
#include "ScanPathRules.h"
#include "WizardAgent.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "platform/automation/Dispatch.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"

#include <QAction>
#include <QPointer>
#include <QScopeGuard>
#include <QToolBar>

#include <cmath>

// The toolbar buttons of the scan path page and teaching points on the machine.

namespace names = ScanPathPageNames;
using automation::Variant;

namespace {

// The host's machine-language commands of teaching. The prompt inside "QU" is part of the
// command text the host expects.
const QString ProbeRadiusCommand = QStringLiteral("PR");
const QString ImmediatePositionCommand = QStringLiteral("IM");
const QString StartPointPrompt = QStringLiteral("Measure Start Point");
const QString EndPointPrompt = QStringLiteral("Measure End Point");

// The position is asked for until the probe has backed away from the touch. A machine answers a
// query in some milliseconds, so this many queries give the operator minutes to move the probe;
// a position that never changes (a touch point so far out that a back-off step is lost in its
// rounding) then ends the teach instead of querying without end.
constexpr int MaxPositionQueries = 10000;

constexpr qint32 PositionNotANumberMessage = 113110;
constexpr qint32 ProbeDidNotBackAwayMessage = 113111;

bool finite(const std::array<double, 3> &point)
{
    return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

} // namespace

// ---- Toolbars -------------------------------------------------------------------------------

void ScanPathPage::tlbarStartPointClicked(const QString &key)
{
    if (key == names::keyTeach) {
        const std::optional<TaughtPoint> taught = teachPoint(StartPointPrompt, m_rules.scanInSpace);
        if (!taught)
            return;
        m_firstPosition = taught->point;
        m_surfaceNormal = taught->normal;
        showFirstPosition();
        showSurfaceNormal();
        sendFirstPosition();
        sendSurfaceNormal();
    } else if (key == names::keyReset) {
        m_firstPosition = {0.0, 0.0, 0.0};
        showFirstPosition();
        sendFirstPosition();
        resetSurfaceNormal();
    } else if (key == names::keyCopyToEnd) {
        m_secondPosition = m_firstPosition;
        showSecondPosition();
        sendSecondPosition();
    }
}

void ScanPathPage::resetSurfaceNormal()
{
    if (m_rules.startResetNormal == ResetNormal::WorkingPlane) {
        m_surfaceNormal = {0.0, 0.0, 0.0};
        m_surfaceNormal[axisSlot(host().state().s2)] = 1.0;
    } else {
        // A pair of axes the page does not know leaves the normal as it was.
        static const QStringList Pairs = {QStringLiteral("XY"), QStringLiteral("XZ"), QStringLiteral("YX"),
                                          QStringLiteral("YZ"), QStringLiteral("ZX"), QStringLiteral("ZY")};
        const QString axes = host().FMC().get(QStringLiteral("DepIndAxis")).toString().toUpper();
        if (Pairs.contains(axes)) {
            const int first = axes.at(0).unicode() - 'X';
            const int second = axes.at(1).unicode() - 'X';
            m_surfaceNormal = {0.0, 0.0, 0.0};
            m_surfaceNormal[m_rules.startResetNormal == ResetNormal::DepIndAxisLeftOut ? 3 - first - second
                                                                                       : first] = 1.0;
        }
    }
    showSurfaceNormal();
    sendSurfaceNormal();
}

void ScanPathPage::tlbarEndPointClicked(const QString &key)
{
    const qint16 s1 = host().MLB().get(QStringLiteral("s1")).toInteger();
    std::array<double, 3> &end = m_secondPosition;
    const std::array<double, 3> &start = m_firstPosition;
    if (key == names::keyTeach) {
        const std::optional<TaughtPoint> taught = teachPoint(EndPointPrompt, m_rules.scanInSpace);
        if (!taught)
            return;
        const std::array<double, 3> &p = taught->point;
        if (!thirdAxisFollows()) {
            end = p;
        } else {
            switch (s1) {
            case 2:
                end = {p[0], p[1], start[2]};
                break;
            case 3:
                end = {start[0], p[1], p[2]};
                break;
            case 4:
                end = {p[0], start[1], p[2]};
                break;
            default:
                break;
            }
        }
    } else if (key == names::keyReset && !m_rules.endResetKeepsThirdAxis) {
        end = {0.0, 0.0, 0.0};
    } else if (key == names::keyReset) {
        switch (s1) {
        case 2:
            end = {0.0, 0.0, start[2]};
            break;
        case 3:
            end = {start[0], 0.0, 0.0};
            break;
        case 4:
            end = {0.0, start[1], 0.0};
            break;
        default:
            break;
        }
    } else {
        return;
    }
    showSecondPosition();
    sendSecondPosition();
}

// ---- Teaching -------------------------------------------------------------------------------

std::optional<ScanPathPage::TaughtPoint> ScanPathPage::TeachPointInPlane(const QString &prompt)
{
    return teachPoint(prompt, false);
}

std::optional<ScanPathPage::TaughtPoint> ScanPathPage::TeachPointSpatial(const QString &prompt)
{
    return teachPoint(prompt, true);
}

std::optional<ScanPathPage::TaughtPoint> ScanPathPage::teachPoint(const QString &prompt, bool inSpace)
{
    // Each command waits in the agent's event loop, where anything may happen: the operator may
    // press Next, Back or Cancel, and the host may end the agent and with it this page.
    const QPointer<ScanPathPage> alive(this);
    auto send = [this, &alive](const QString &command) {
        host().agent().InternalSendCommand(Variant(command));
        if (!alive)
            return false;
        // The navigation request stays set for the run loop; the next command would clear it,
        // so the teach step ends here instead of swallowing the operator's request.
        WizardAgent &agent = host().agent();
        return !(agent.Advance() || agent.bAck() || agent.Cancel());
    };

    // A second teach inside this one's wait would take over its command and read a half-made
    // touch; the teach buttons rest until this one is over.
    QList<QAction *> teachButtons;
    for (QToolBar *toolbar : {m_tlbarStartPoint, m_tlbarEndPoint}) {
        QAction *teach = toolbar->findChild<QAction *>(names::keyTeach);
        if (teach->isEnabled()) {
            teach->setEnabled(false);
            teachButtons.append(teach);
        }
    }
    const auto restore = qScopeGuard([&] {
        if (!alive)
            return;
        for (QAction *teach : std::as_const(teachButtons))
            teach->setEnabled(true);
    });

    // In a working plane the point is read along the plane's axes and the retreat counts along its
    // first two; in space along X, Y and Z, all three counting.
    std::array<qint16, 3> axes{2, 3, 4};
    if (!inSpace) {
        automation::Dispatch &mlb = host().MLB();
        axes = {mlb.get(QStringLiteral("s1")).toInteger(), mlb.get(QStringLiteral("s2")).toInteger(),
                mlb.get(QStringLiteral("s3")).toInteger()};
    }
    const std::array<int, 3> slots{axisSlot(axes[0]), axisSlot(axes[1]), axisSlot(axes[2])};
    const int counted = inSpace ? 3 : 2;
    auto position = [this, &axes](int i) {
        return host().MLB().get(QStringLiteral("s"), {Variant(axes[i]), Variant(qint16(0))}).toDouble();
    };

    if (!send(ProbeRadiusCommand))
        return std::nullopt;
    const double radius = host().MLB().get(QStringLiteral("s7")).toDouble() / 2.0;

    // ",$C" asks the machine for the touch in any direction, not only within the plane.
    const QString query =
        QStringLiteral("QU @") + prompt + QLatin1Char('@') + (inSpace ? QStringLiteral(",$C") : QString());
    if (!send(query))
        return std::nullopt;
    const std::array<double, 3> touched{position(0), position(1), position(2)};
    // A position that is not a number would become a point and a normal of nothing; the operator
    // is told and nothing is taught.
    auto notANumber = [this](const std::array<double, 3> &point) {
        const QString where = QStringLiteral("%1, %2, %3").arg(point[0]).arg(point[1]).arg(point[2]);
        modMessageBox::ShowMessageBox(modStringRes::FormatText(PositionNotANumberMessage, where),
                                      modMessageBox::Exclamation, window()->windowTitle());
    };
    if (!finite(touched)) {
        notANumber(touched);
        return std::nullopt;
    }

    // The probe is moved away from the surface along the normal; the wait ends once it has gone
    // farther than 1 mm, the same length in either unit.
    const double limit =
        host().FMC().get(QStringLiteral("InchMode")).toBool() ? 1.0 / MillimetresPerInch : 1.0;
    std::array<double, 3> d{};
    double distance = 0.0;
    int queries = 0;
    do {
        if (queries++ == MaxPositionQueries) {
            modMessageBox::ShowMessageBox(modStringRes::LoadText(ProbeDidNotBackAwayMessage),
                                          modMessageBox::Exclamation, window()->windowTitle());
            return std::nullopt;
        }
        if (!send(ImmediatePositionCommand))
            return std::nullopt;
        const std::array<double, 3> now{position(0), position(1), position(2)};
        if (!finite(now)) {
            notANumber(now);
            return std::nullopt;
        }
        for (int i = 0; i < counted; ++i)
            d[i] = now[i] - touched[i];
        // hypot does not overflow where the squares would.
        distance = inSpace ? std::hypot(d[0], d[1], d[2]) : std::hypot(d[0], d[1]);
    } while (!(distance > limit && std::isfinite(distance)));

    TaughtPoint taught;
    const bool compensate = m_rules.teachAlwaysCompensates || host().state().probeCompensation;
    const double offset = compensate ? radius : 0.0;
    for (int i = 0; i < 3; ++i) {
        taught.normal[slots[i]] = d[i] / distance;
        taught.point[slots[i]] = touched[i] - offset * taught.normal[slots[i]];
    }
    return taught;
}
