/*
 * Runs a measuring machine's host commands through a protocol client. The constructor connects the
 * client. On connection, startSession queues the opening methods, and their answers move m_state
 * from Starting to Ready or Failed. A host command arrives through question, answer or start. It
 * becomes protocol methods sent by sendForCommand, whose answers record results on the Machine and
 * close the command with endCommand or failCommand. m_running, m_command and the counter m_run
 * mark the one command in progress; each answer handler holds the run number it was sent under and
 * is dropped once that run has ended. A command posted before Ready waits in m_deferred until
 * setState resumes or fails it.
 */
#include "IppDmeMachine.h"

#include "MachineText.h"

#include <QTimer>

#include <cmath>
#include <utility>

namespace cmm {

namespace {

using ippdme::IppClient;
using Kind = MachineRequest::Kind;
using Mechanics = MachineRequest::Mechanics;

QByteArray axisTerms(const std::array<double, 3> &p)
{
    // For {1, 2.5, -3}, this gives "X(1), Y(2.5), Z(-3)".
    return "X(" + ippdme::number(p[0]) + "), Y(" + ippdme::number(p[1]) + "), Z(" + ippdme::number(p[2]) +
           ')';
}

// The first number of a data line's first property ("Tool.AvrRadius(1.5)"), if it has one.
std::optional<double> firstNumber(const QList<QByteArray> &data)
{
    // data.value(0) yields an empty array when there is no line, and readProperties refuses it, so
    // no data means no number.
    const auto properties = ippdme::readProperties(data.value(0));
    if (!properties || properties->isEmpty() || properties->first().numbers.isEmpty())
        return std::nullopt;
    return properties->first().numbers.first();
}

// The error the machine answered, for the operator and the transcript.
QString machineProblem(const IppClient::Outcome &outcome)
{
    return outcome.problem.isEmpty() ? QStringLiteral("the machine did not carry it out") : outcome.problem;
}

} // namespace

IppDmeMachine::IppDmeMachine(Machine &machine, const QString &address, QObject *parent)
    : MachineBackend(parent)
    , m_machine(machine)
    , m_address(address.trimmed())
{
    connect(&m_client, &IppClient::lineSent, this, &IppDmeMachine::lineSent);
    connect(&m_client, &IppClient::lineReceived, this, &IppDmeMachine::lineReceived);
    connect(&m_client, &IppClient::connected, this, &IppDmeMachine::startSession);
    // The failure is recorded first, with a Disconnected outcome that maps to NotConnectedStatus.
    // failCommand's endCommand also empties m_deferred, so setState then finds nothing left to
    // resume.
    connect(&m_client, &IppClient::connectionLost, this, [this](const QString &why) {
        // A command on its way fails: its answer cannot come any more.
        if (m_running) {
            Outcome lost;
            lost.kind = Outcome::Kind::Disconnected;
            lost.problem = why;
            failCommand(m_command, lost);
        }
        setState(State::Failed, QStringLiteral("connection lost: %1").arg(why));
    });
    // What the machine reports unasked (an emergency stop, an operator's key) is no answer to a
    // command of ours: it is told apart, and the window shows the last of it.
    connect(&m_client, &IppClient::serverEvent, this, [this](const ippdme::Response &response) {
        // Errors show their number, method and text. Other events show their raw data.
        const QString text = response.kind == ippdme::Response::Kind::Error
                                 ? QStringLiteral("error %1 (%2): %3")
                                       .arg(response.error.number)
                                       .arg(response.error.method, response.error.text)
                                 : QString::fromLatin1(response.data);
        m_lastEvent = text;
        Q_EMIT eventReported(text);
        // stateChanged is emitted so that stateText, which includes m_lastEvent while Ready, is
        // read again.
        Q_EMIT stateChanged();
    });
    connectToMachine();
}

IppDmeMachine::~IppDmeMachine()
{
    // A polite end: the server keeps its tool and coordinate system for the next client.
    if (m_client.isConnected())
        m_client.send("EndSession()", {});
    m_client.disconnectFromServer();
}

QString IppDmeMachine::name() const
{
    return QStringLiteral("ippdme");
}

void IppDmeMachine::connectToMachine()
{
    QString host;
    quint16 port = 0;
    QString problem;
    if (!IppClient::parseAddress(m_address, &host, &port, &problem)) {
        // Told from the event loop, so that whoever made us can connect to stateChanged first.
        QTimer::singleShot(0, this, [this, problem] { setState(State::Failed, problem); });
        return;
    }
    setState(State::Connecting);
    m_client.connectToServer(host, port);
}

void IppDmeMachine::startSession()
{
    // The opening methods are all queued at once, and each answer handles only its own step. Ready
    // comes from the EnumProp answer, or from the OnScanReport answer when the tool scans.
    setState(State::Starting);
    m_client.send("StartSession()",
                  [this](const Outcome &o) { sessionStep(o, QStringLiteral("StartSession()")); });
    m_client.send("OnPtMeasReport(X(), Y(), Z(), IJK())",
                  [this](const Outcome &o) { sessionStep(o, QStringLiteral("OnPtMeasReport")); });
    m_client.send("IsHomed()", [this](const Outcome &o) {
        if (!o.ok())
            return sessionStep(o, QStringLiteral("IsHomed()"));
        const std::optional<double> homed = firstNumber(o.data);
        // Only a readable 0 marks the machine as not homed. "IsHomed(0)" gives false, while a
        // missing or unreadable value counts as homed.
        m_homed = !homed || *homed != 0.0;
    });
    m_client.send("GetProp(Tool.AvrRadius())", [this](const Outcome &o) {
        if (!o.ok())
            return sessionStep(o, QStringLiteral("the tool's radius"));
        const std::optional<double> radius = firstNumber(o.data);
        if (!radius)
            return setState(State::Failed,
                            QStringLiteral("the machine's answer for the tool's radius cannot be read: %1")
                                .arg(QString::fromLatin1(o.data.value(0))));
        m_toolRadius = *radius;
        // A radius of 1.5 gives a probe diameter of 3.
        m_machine.setProbeDiameter(2 * m_toolRadius);
    });
    m_client.send("EnumProp(Tool())", [this](const Outcome &o) {
        // After an earlier step has failed, this answer must not move the state back to Ready.
        if (m_state != State::Starting)
            return;
        // The standard's scanning parameters live in the tool's ScanPar block; a tool without it
        // does not scan. A server that cannot list the tool's properties does not scan either.
        m_scans = false;
        for (const QByteArray &line : o.data) {
            const auto strings = ippdme::readStrings(line);
            // A line counts only when its first string is "ScanPar".
            if (strings && !strings->isEmpty() && strings->first() == QLatin1String("ScanPar"))
                m_scans = true;
        }
        if (!m_scans)
            return setState(State::Ready);
        m_client.send("OnScanReport(X(), Y(), Z(), IJK())", [this](const Outcome &report) {
            if (!report.ok())
                return sessionStep(report, QStringLiteral("OnScanReport"));
            setState(State::Ready);
        });
    });
}

void IppDmeMachine::sessionStep(const Outcome &outcome, const QString &what)
{
    // Only the first failure while Starting sets the reason. Later failures find the state already
    // Failed and leave the reason alone.
    if (!outcome.ok() && m_state == State::Starting)
        setState(State::Failed, QStringLiteral("%1 failed: %2").arg(what, machineProblem(outcome)));
}

void IppDmeMachine::setState(State state, const QString &why)
{
    m_state = state;
    m_stateWhy = why;
    // The state is stored and announced first, so a resumed command sees Ready and a failed one
    // reports the new state.
    Q_EMIT stateChanged();
    // A command that came while the session was being started goes on now, or fails.
    if (!m_deferred.isEmpty() && (state == State::Ready || state == State::Failed)) {
        // The deferred command is taken out before start() runs, so endCommand's clearing cannot
        // meet the old value.
        const QString command = std::exchange(m_deferred, QString());
        if (state == State::Ready && m_running) {
            // m_running is cleared so that start() counts the command as a fresh one. When start
            // returns true the command has already finished, and finished is emitted here.
            // Otherwise its answers will end it.
            m_running = false;
            if (start(command))
                Q_EMIT finished();
        } else if (m_running) {
            m_machine.recordFailure(
                Machine::NotConnectedStatus,
                QStringLiteral("\"%1\": the machine is not available: %2").arg(command, stateText()));
            endCommand();
        }
    }
}

QString IppDmeMachine::stateText() const
{
    const QString where = QStringLiteral("I++ DME at %1").arg(m_address);
    switch (m_state) {
    case State::Connecting:
        return where + QStringLiteral(": connecting");
    case State::Starting:
        return where + QStringLiteral(": starting the session");
    case State::Ready:
        return where + (m_homed ? QStringLiteral(": ready") : QStringLiteral(": ready, not homed")) +
               (m_lastEvent.isEmpty() ? QString() : QStringLiteral("; it reported %1").arg(m_lastEvent));
    case State::Failed:
        break;
    }
    return where + QStringLiteral(": not available (%1)").arg(m_stateWhy);
}

bool IppDmeMachine::needsHoming(const QString &command) const
{
    // Homing is asked for only when Ready and not homed, and only for requests that move the
    // machine.
    if (m_homed || m_state != State::Ready)
        return false;
    return m_machine.requestOf(command).mechanics == Mechanics::Moves;
}

bool IppDmeMachine::isTeach(const QString &command) const
{
    return m_machine.requestOf(command).kind == Kind::Teach;
}

std::optional<Machine::OperatorQuestion> IppDmeMachine::question(const QString &command)
{
    if (needsHoming(command)) {
        Machine::OperatorQuestion question;
        question.title = QStringLiteral("Machine");
        question.prompt =
            QStringLiteral("The machine at %1 is not homed, and it must be before it can move.\n\n"
                           "Press OK to home it now: it moves to its home position, so keep "
                           "clear of it. Cancel leaves the command undone.")
                .arg(m_address);
        // Cancel here ends the command rather than leaving it waiting.
        question.cancelAborts = true;
        return question;
    }
    if (isTeach(command) && m_state == State::Ready) {
        // The operator touches the part with the machine's own controls; we read where it stands.
        m_client.send("EnableUser()", {});
        Machine::OperatorQuestion question = *m_machine.question(command);
        question.prompt =
            question.prompt.section(QStringLiteral("\n\n"), 0, 0) +
            QStringLiteral("\n\nTouch the part with the machine's controls and press OK: the "
                           "host reads the machine's position as the touch. Or type a point x, y, z "
                           "(%1): the machine probes the part where its CAD model lies nearest to it.")
                .arg(m_machine.inches() ? QStringLiteral("in") : QStringLiteral("mm"));
        question.defaultText.clear();
        return question;
    }
    return m_machine.question(command);
}

MachineBackend::Answered IppDmeMachine::answer(const QString &command, const QString &text)
{
    if (needsHoming(command)) {
        // A new run starts before Home is sent, so answers from an earlier run are dropped. Once
        // homing is done, the command itself goes on through carryOut.
        ++m_run;
        m_running = true;
        m_command = command;
        sendForCommand("Home()", [this, command](const Outcome &outcome) {
            if (!outcome.ok())
                return failCommand(command, outcome);
            m_homed = true;
            Q_EMIT stateChanged();
            carryOut(command, m_machine.request(command));
        });
        // The answer returns at once; finished comes later from endCommand or failCommand.
        return {QString(), false};
    }
    if (isTeach(command) && m_state == State::Ready) {
        const Machine::TeachAim aim = m_machine.teachAim(text);
        // A problem with the typed text is returned to the operator, and no run is started.
        if (!aim.problem.isEmpty())
            return {aim.problem, true};
        ++m_run;
        m_running = true;
        m_command = command;
        m_machine.request(command);
        if (!aim.typed) {
            sendForCommand("Get(X(), Y(), Z())", [this, command](const Outcome &outcome) {
                const auto position = readPoint(outcome.data, "X", "Y", "Z");
                if (!outcome.ok() || !position)
                    return failCommand(command, outcome);
                // A teach read from the position has no measured direction, so its normal is
                // zeros.
                m_machine.recordTeach(*position, {0.0, 0.0, 0.0});
                endCommand();
            });
            return {QString(), false};
        }
        // A typed point is probed along the CAD part's normal where the part lies nearest to it.
        syncToolParameters();
        sendForCommand("PtMeas(" + axisTerms(aim.surfacePoint) + ", IJK(" + ippdme::number(aim.normal[0]) +
                           ", " + ippdme::number(aim.normal[1]) + ", " + ippdme::number(aim.normal[2]) + "))",
                       [this, command](const Outcome &outcome) {
                           const auto centre = readPoint(outcome.data, "X", "Y", "Z");
                           if (!outcome.ok() || !centre)
                               return failCommand(command, outcome);
                           m_machine.recordTeach(*centre, normalOf(outcome.data));
                           endCommand();
                       });
        return {QString(), false};
    }
    return {m_machine.answer(command, text), true};
}

void IppDmeMachine::declined(const QString &command)
{
    if (!needsHoming(command) && !isTeach(command))
        m_machine.declined(command);
}

// Returns true when the command has finished already, and false when answers will emit finished
// later. The order of checks matters: the host's own answers and refusals come before the state
// checks, and a command that arrives while connecting or starting is deferred.
bool IppDmeMachine::start(const QString &command)
{
    const MachineRequest request = m_machine.request(command);
    if (request.answeredByAccount()) {
        m_machine.carryOut(request);
        return true;
    }
    if (request.kind == Kind::Refused) {
        m_machine.recordFailure(Machine::CommandRefusedStatus, request.problem);
        return true;
    }
    if (m_state == State::Connecting || m_state == State::Starting) {
        // Posted while the session starts: it runs once the machine is ready.
        m_running = true;
        m_deferred = command;
        return false;
    }
    if (m_state != State::Ready) {
        m_machine.recordFailure(
            Machine::NotConnectedStatus,
            QStringLiteral("\"%1\": the machine is not available: %2").arg(command, stateText()));
        return true;
    }
    if (request.mechanics == Mechanics::Tracks && !m_scans) {
        m_machine.recordFailure(
            Machine::CommandRefusedStatus,
            QStringLiteral(
                "\"%1\": the machine at %2 offers no scanning over I++ DME (its tool has no ScanPar "
                "block): measure with touches, or on a machine whose server scans")
                .arg(command, m_address));
        return true;
    }
    if (request.kind == Kind::TrackOn || request.kind == Kind::TrackOff) {
        // Tracking on or off is the host's state; backing off the surface ("AD") is a move.
        const std::array<double, 3> before{m_machine.x(), m_machine.y(), m_machine.z()};
        m_machine.carryOut(request);
        const std::array<double, 3> after{m_machine.x(), m_machine.y(), m_machine.z()};
        // Tracking on or off that leaves the position unchanged is the host's alone, and nothing
        // is sent.
        if (after == before)
            return true;
        ++m_run;
        m_running = true;
        m_command = command;
        sendForCommand("GoTo(" + axisTerms(after) + ')', [this, command](const Outcome &o) {
            if (!o.ok())
                return failCommand(command, o);
            endCommand();
        });
        // m_running is false here only when the command has already ended.
        return !m_running;
    }
    ++m_run;
    m_running = true;
    m_command = command;
    carryOut(command, request);
    return !m_running;
}

void IppDmeMachine::carryOut(const QString &command, const MachineRequest &request)
{
    switch (request.kind) {
    case Kind::Move:
    case Kind::StepAway:
    case Kind::BackOff:
        // A request that turns the table is refused rather than sent as a bare GoTo.
        if (request.tableAngle) {
            m_machine.recordFailure(
                Machine::CommandRefusedStatus,
                QStringLiteral("\"%1\": the rotary table is not driven over I++ DME by this host")
                    .arg(command));
            return endCommand();
        }
        syncToolParameters();
        // The request is captured by value so that the answer records the same target and kind
        // that were sent.
        sendForCommand("GoTo(" + axisTerms(request.target) + ')', [this, command, request](const Outcome &o) {
            if (!o.ok())
                return failCommand(command, o);
            if (request.kind == Kind::StepAway)
                m_machine.recordStepAway(request.target);
            else if (request.kind == Kind::BackOff)
                m_machine.recordBackOff(request.target);
            else
                m_machine.recordMove(request, request.target);
            endCommand();
        });
        return;
    case Kind::VectorTouch:
    case Kind::PointTouch:
        return touch(command, request);
    case Kind::Position:
    case Kind::Teach:
        sendForCommand("Get(X(), Y(), Z())", [this, command, request](const Outcome &o) {
            const auto position = readPoint(o.data, "X", "Y", "Z");
            if (!o.ok() || !position)
                return failCommand(command, o);
            if (request.kind == Kind::Teach)
                m_machine.recordTeach(*position, {0.0, 0.0, 0.0});
            else
                m_machine.recordPosition(*position, request.query);
            endCommand();
        });
        return;
    case Kind::ProbeDiameter:
        sendForCommand("GetProp(Tool.AvrRadius())", [this, command](const Outcome &o) {
            const std::optional<double> radius = firstNumber(o.data);
            if (!o.ok() || !radius)
                return failCommand(command, o);
            m_toolRadius = *radius;
            m_machine.recordProbeDiameter(2 * m_toolRadius);
            endCommand();
        });
        return;
    case Kind::SelectTip: {
        QString name = request.tip;
        // Protocol strings hold no double quote, so any quote in the tip name becomes an
        // apostrophe. The same altered name is recorded below.
        name.replace(QLatin1Char('"'), QLatin1Char('\''));
        sendForCommand("ChangeTool(\"" + name.toLatin1() + "\")", [this, command](const Outcome &o) {
            // This answer only reports a failure. The command ends in the radius answer that
            // follows.
            if (!o.ok())
                return failCommand(command, o);
        });
        sendForCommand("GetProp(Tool.AvrRadius())", [this, command, name](const Outcome &o) {
            const std::optional<double> radius = firstNumber(o.data);
            if (!o.ok() || !radius)
                return failCommand(command, o);
            m_toolRadius = *radius;
            // The cache is emptied so that the next syncToolParameters sends every parameter to
            // the new tool.
            m_sentParameters.clear();
            m_machine.recordTip(name, 2 * m_toolRadius);
            endCommand();
        });
        return;
    }
    case Kind::ScanSegment:
        return scanSegment(command, request);
    default:
        // start() has answered the rest already.
        break;
    }
    endCommand();
}

void IppDmeMachine::touch(const QString &command, const MachineRequest &request)
{
    std::array<double, 3> approach = request.approach;
    // The probe comes from its current position: from (0, 0, 10) toward target (0, 0, 0), the
    // length is 10 and the approach is (0, 0, -1).
    if (request.kind == Kind::VectorTouch && approach == std::array<double, 3>{0.0, 0.0, 0.0}) {
        // Without a vector the probe comes from where it stands, as on the virtual machine.
        const std::array<double, 3> from{m_machine.x(), m_machine.y(), m_machine.z()};
        const double length =
            std::hypot(request.target[0] - from[0], request.target[1] - from[1], request.target[2] - from[2]);
        // Written as !(length > 0) so that a NaN length is refused as well.
        if (!(length > 0)) {
            m_machine.recordFailure(
                Machine::CommandRefusedStatus,
                QStringLiteral(
                    "\"%1\": the touch has no direction: give i,j,k or move the probe off the point")
                    .arg(command));
            return endCommand();
        }
        for (std::size_t i = 0; i < 3; ++i)
            approach[i] = (request.target[i] - from[i]) / length;
    }
    syncToolParameters();
    QByteArray method;
    if (request.kind == Kind::VectorTouch) {
        // The surface point the probe's centre is aimed at lies one radius along the approach.
        std::array<double, 3> nominal{};
        // With target (0, 0, 0), a radius of 1 and approach (0, 0, -1), the nominal point is (0,
        // 0, -1) and the IJK is (0, 0, 1), the approach reversed.
        for (std::size_t i = 0; i < 3; ++i)
            nominal[i] = request.target[i] + m_toolRadius * approach[i];
        method = "PtMeas(" + axisTerms(nominal) + ", IJK(" + ippdme::number(-approach[0]) + ", " +
                 ippdme::number(-approach[1]) + ", " + ippdme::number(-approach[2]) + "))";
    } else {
        // A point touch sends no IJK, so the direction is left to the server.
        method = "PtMeas(" + axisTerms(request.target) + ')';
    }
    sendForCommand(method, [this, command](const Outcome &o) {
        const auto centre = readPoint(o.data, "X", "Y", "Z");
        if (!o.ok() || !centre)
            return failCommand(command, o);
        m_machine.recordTouch(*centre, normalOf(o.data));
        endCommand();
    });
}

void IppDmeMachine::scanSegment(const QString &command, const MachineRequest &request)
{
    // The segment as the standard's scan of an unknown contour in a plane: the probe starts where
    // it rests (the surface one radius below it along the tracking direction t), moves in the
    // plane that holds t and the drive toward the target, and stops where it passes the plane
    // through the target square to the drive.
    const std::array<double, 3> from{m_machine.x(), m_machine.y(), m_machine.z()};
    const std::array<double, 3> &t = request.approach;
    std::array<double, 3> drive{};
    for (std::size_t i = 0; i < 3; ++i)
        drive[i] = request.held[i] ? 0.0 : request.target[i] - from[i];
    const double along = drive[0] * t[0] + drive[1] * t[1] + drive[2] * t[2];
    // Removing the part along t leaves the drive in the surface's plane: the dot product is -5, so
    // the drive becomes (10, 0, 0).
    for (std::size_t i = 0; i < 3; ++i)
        drive[i] -= along * t[i];
    const double length = std::hypot(drive[0], drive[1], drive[2]);
    if (!(length > 1e-9)) {
        // Nowhere to drive: the probe stays, as the virtual machine's segment then does.
        m_machine.recordScanSegment({}, 0, QString());
        return endCommand();
    }
    for (double &c : drive)
        c /= length;
    // The plane's normal is t crossed with the drive. For the numbers above this is (0, 1, 0), and
    // the start point with a radius of 1 is (0, 0, 4).
    const std::array<double, 3> normal{t[1] * drive[2] - t[2] * drive[1], t[2] * drive[0] - t[0] * drive[2],
                                       t[0] * drive[1] - t[1] * drive[0]};
    std::array<double, 3> start{}, direction{}, stop{};
    // The first direction point lies one increment along the drive, but no farther than the
    // segment is long. An increment of 0.5 gives (0.5, 0, 4).
    const double lead = std::min(request.increment, length);
    for (std::size_t i = 0; i < 3; ++i) {
        start[i] = from[i] - m_toolRadius * t[i];
        direction[i] = start[i] + lead * drive[i];
        stop[i] = request.held[i] ? from[i] : request.target[i];
    }
    const auto vector = [](const std::array<double, 3> &v) {
        return ippdme::number(v[0]) + ", " + ippdme::number(v[1]) + ", " + ippdme::number(v[2]);
    };
    syncToolParameters();
    const QByteArray method = "ScanInPlaneEndIsPlane(" + vector(start) + ", " + vector(t) + ", " +
                              vector(normal) + ", " + vector(direction) + ", " +
                              ippdme::number(request.increment) + ", " + vector(stop) + ", " + vector(drive) +
                              ", 1, " + vector(t) + ')';
    sendForCommand(method, [this, command, from](const Outcome &o) {
        QList<ScanPoint> points;
        bool readable = true;
        for (const QByteArray &line : o.data) {
            const QList<QByteArray> fields = line.split(',');
            // Each point is six fields, X, Y, Z, I, J, K, so a line of 12 fields holds two points.
            // Any other count makes the whole answer unreadable.
            if (fields.size() % 6 != 0) {
                readable = false;
                break;
            }
            for (qsizetype k = 0; k + 5 < fields.size(); k += 6) {
                std::array<double, 6> v{};
                for (std::size_t j = 0; j < 6; ++j) {
                    bool ok = false;
                    v[j] = fields.at(k + qsizetype(j)).trimmed().toDouble(&ok);
                    // One field that does not convert marks the whole answer unreadable, but the
                    // loop still reads on.
                    readable = readable && ok;
                }
                points.append({v[0], v[1], v[2], v[3], v[4], v[5]});
            }
        }
        if (!readable) {
            Outcome unreadable = o;
            unreadable.kind = Outcome::Kind::Failed;
            unreadable.problem = QStringLiteral("a scan's data cannot be read as X, Y, Z, I, J, K");
            return failCommand(command, unreadable);
        }
        // The scan begins with a touch where the probe already rests: that point is the touch's,
        // taken before; the segment's own points follow it, as on the virtual machine.
        if (!points.isEmpty() && std::hypot(points.first().x - from[0], points.first().y - from[1],
                                            points.first().z - from[2]) < 1e-6)
            points.removeFirst();
        if (o.ok()) {
            m_machine.recordScanSegment(points, 0, QString());
            return endCommand();
        }
        // A 1006 error or a failed outcome keeps the points read so far, with a status given to
        // them. Any other error discards the points through failCommand.
        if (o.error.number == 1006 || o.kind == Outcome::Kind::Failed) {
            // The points up to where the machine lost the surface are kept, as the virtual
            // machine's are.
            const qint32 status =
                o.error.number == 1006 ? Machine::SurfaceLostStatus : Machine::MachineErrorStatus;
            m_machine.recordScanSegment(points, status,
                                        QStringLiteral("\"%1\": the machine at %2 answered: %3")
                                            .arg(command, m_address, machineProblem(o)));
            return endCommand();
        }
        failCommand(command, o);
    });
}

void IppDmeMachine::syncToolParameters()
{
    const MachineParameters &parameters = m_machine.parameters();
    const std::pair<QByteArray, double> wanted[] = {
        {"Tool.GoToPar.Speed", parameters.value(QStringLiteral("ProbeSpeed")).toDouble()},
        {"Tool.PtMeasPar.Speed", parameters.value(QStringLiteral("TouchSpeed")).toDouble()},
        {"Tool.PtMeasPar.Approach", parameters.value(QStringLiteral("Clearance")).toDouble()},
        {"Tool.PtMeasPar.Search", parameters.value(QStringLiteral("Overdrive")).toDouble()},
        // The probe stays where it touched, as on the virtual machine: the host's own "BF" and the
        // next motion take it off the surface, so what the agents read after a touch is the touch.
        {"Tool.PtMeasPar.Retract", 0.0},
    };
    // The scan speed is added only for a tool that scans.
    QList<std::pair<QByteArray, double>> all(std::begin(wanted), std::end(wanted));
    if (m_scans)
        all.append({"Tool.ScanPar.Speed", parameters.value(QStringLiteral("TrackSpeed")).toDouble()});
    QByteArray changed;
    for (const auto &[name, value] : all) {
        const auto sent = m_sentParameters.find(name);
        // Values that are not finite are never sent. A value equal to the last one sent is
        // skipped, so a second call with the same speeds sends nothing.
        if (!std::isfinite(value) || (sent != m_sentParameters.end() && sent->second == value))
            continue;
        // All changed values go into one SetProp, for example "SetProp(Tool.GoToPar.Speed(50),
        // Tool.PtMeasPar.Speed(5))".
        changed += (changed.isEmpty() ? "" : ", ") + name + '(' + ippdme::number(value) + ')';
        // A value is recorded as sent before its answer arrives. A failed answer empties the whole
        // cache, so everything is sent again next time.
        m_sentParameters[name] = value;
    }
    if (changed.isEmpty())
        return;
    // A value out of the tool's range is a warning (the tool keeps its own); a severe error fails
    // the motion that follows, whose answer then carries it.
    m_client.send("SetProp(" + changed + ')', [this](const Outcome &o) {
        if (!o.ok())
            m_sentParameters.clear();
    });
}

void IppDmeMachine::sendForCommand(const QByteArray &method, std::function<void(const Outcome &)> handler)
{
    const quint64 run = m_run;
    m_client.send(method, [this, run, handler = std::move(handler)](const Outcome &outcome) {
        // The handler runs only if the same command is still in progress. After endCommand or
        // abort, m_run has moved on and any late answer is dropped.
        if (m_running && run == m_run)
            handler(outcome);
    });
}

void IppDmeMachine::endCommand()
{
    // m_deferred is cleared even when no command runs. The run number is raised so that answers
    // still on their way for this command are ignored.
    m_deferred.clear();
    if (!m_running)
        return;
    m_running = false;
    ++m_run;
    Q_EMIT finished();
}

void IppDmeMachine::failCommand(const QString &command, const Outcome &outcome)
{
    if (!m_running)
        return;
    qint32 status = Machine::MachineErrorStatus;
    // The mapping: a lost connection gives NotConnectedStatus, error 1006 gives MissedStatus,
    // error 1001 gives CollisionStatus, and anything else gives MachineErrorStatus.
    if (outcome.kind == Outcome::Kind::Disconnected)
        status = Machine::NotConnectedStatus;
    else if (outcome.error.number == 1006)
        status = Machine::MissedStatus;
    else if (outcome.error.number == 1001)
        status = Machine::CollisionStatus;
    m_machine.recordFailure(status, QStringLiteral("\"%1\": the machine at %2 answered: %3")
                                        .arg(command, m_address, machineProblem(outcome)));
    endCommand();
}

void IppDmeMachine::abort()
{
    if (!m_running)
        return;
    // No finished is emitted here. Raising m_run drops the answers of everything sent for this
    // command.
    m_running = false;
    ++m_run;
    if (!m_deferred.isEmpty()) {
        // Never sent: nothing to stop on the machine.
        m_deferred.clear();
        return;
    }
    // The server stops its motion and drops what we had sent; it needs ClearAllErrors() before
    // anything else, which follows at once.
    m_client.abort();
    m_client.send("ClearAllErrors()", {});
}

std::array<double, 3> IppDmeMachine::normalOf(const QList<QByteArray> &data)
{
    std::array<double, 3> normal{};
    // Only the first data line is read. The last IJK with three numbers wins, and zeros remain
    // when there is none.
    if (const auto properties = ippdme::readProperties(data.value(0))) {
        for (const ippdme::Property &p : *properties) {
            if (p.name == QLatin1String("IJK") && p.numbers.size() == 3)
                normal = {p.numbers.at(0), p.numbers.at(1), p.numbers.at(2)};
        }
    }
    return normal;
}

std::optional<std::array<double, 3>> IppDmeMachine::readPoint(const QList<QByteArray> &data, const char *x,
                                                              const char *y, const char *z)
{
    // Only the first data line is read. Each axis needs a property of its own name holding exactly
    // one number, and a later duplicate overwrites an earlier one. "X(1), Y(2), Z(3), IJK(0,0,1)"
    // gives (1, 2, 3), while a missing Z gives nothing.
    if (data.isEmpty())
        return std::nullopt;
    const auto properties = ippdme::readProperties(data.first());
    if (!properties)
        return std::nullopt;
    std::array<double, 3> point{};
    std::array<bool, 3> found{};
    const char *names[] = {x, y, z};
    for (const ippdme::Property &p : *properties) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (p.name == QLatin1String(names[i]) && p.numbers.size() == 1) {
                point[i] = p.numbers.first();
                found[i] = true;
            }
        }
    }
    if (!found[0] || !found[1] || !found[2])
        return std::nullopt;
    return point;
}

} // namespace cmm
