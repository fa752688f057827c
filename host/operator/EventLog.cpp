/*
 * Turns session signals into one readable line each, appended to a read-only, unwrapped text box
 * with a capped block count. All handlers are connected in the constructor, so lines appear in the
 * order the signals arrive. add() is public, so HostWindow writes its own script and transcript
 * messages into the same log.
 */
#include "EventLog.h"

#include "host/core/HostSession.h"

namespace host {

EventLog::EventLog(HostSession *session, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("txtEvents"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A long scan would otherwise grow the log without end.
    setMaximumBlockCount(20000);

    connect(session, &HostSession::agentStarted, this, [this](const QString &progId, bool initialized) {
        add(initialized ? QStringLiteral("Agent %1 started").arg(progId)
                        : QStringLiteral("Agent %1 started but did not initialize").arg(progId));
    });
    // The completion signal carries no id, so the name is read from the session's current agent id
    // at the moment the signal arrives.
    connect(session, &HostSession::agentCompleted, this, [this](bool cancelled) {
        add(QStringLiteral("Agent %1 %2")
                .arg(m_session->agentProgId(),
                     cancelled ? QStringLiteral("cancelled") : QStringLiteral("completed")));
    });
    connect(session, &HostSession::agentTerminated, this,
            [this] { add(QStringLiteral("Agent terminated")); });
    connect(session, &HostSession::pointsTouched, this, [this](const QList<ScanPoint> &points) {
        // One point reads as a touch. Several read as a scan, and only the first and last points
        // are printed. An empty list writes nothing at all.
        if (points.size() == 1) {
            add(QStringLiteral("Touch at %1").arg(point(points[0].x, points[0].y, points[0].z)));
        } else if (!points.isEmpty()) {
            add(QStringLiteral("Scan of %1 points from %2 to %3")
                    .arg(points.size())
                    .arg(point(points.first().x, points.first().y, points.first().z),
                         point(points.last().x, points.last().y, points.last().z)));
        }
    });
    connect(session, &HostSession::machineError, this, [this](qint32 status, const QString &why) {
        add(QStringLiteral("Machine error %1: %2").arg(status).arg(why));
    });
    connect(session, &HostSession::instructionsReceived, this, [this](const automation::VariantArray &lines) {
        // For example, one line gives "1 part-program line received" and three give "3
        // part-program lines received".
        add(lines.size() == 1 ? QStringLiteral("1 part-program line received")
                              : QStringLiteral("%1 part-program lines received").arg(lines.size()));
    });
}

void EventLog::add(const QString &line)
{
    appendPlainText(line);
}

QString EventLog::point(double x, double y, double z)
{
    return QStringLiteral("%1, %2, %3")
        .arg(QString::number(x, 'f', 3), QString::number(y, 'f', 3), QString::number(z, 'f', 3));
}

} // namespace host
