#pragma once

#include "MachineParameters.h"
#include "MachineRegisters.h"
#include "MachineRequest.h"
#include "ProbingError.h"
#include "SurfaceTracker.h"

#include "ScanPoint.h"

#include "platform/automation/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace cmm {

namespace part {
class PartModel;
}

// The coordinate-measuring machine as the host knows it: the one account of the machine's state
// (position, probe, working plane, units, on-line state, displayed decimals) and its named
// properties, and the machine-language commands the host completes by filling the registers
// (MachineRegisters). Each command text is read once, by the table of commands
// (MachineCommands.cpp), into a typed MachineRequest; the virtual machine carries requests out
// itself (carryOut), a backend for a real machine carries out what asks the mechanics and hands
// the outcome back (the record functions). Lengths are held in millimetres; the registers
// receive them in the host's unit (inches in inch mode).
//
// The mode registers (MpOnLine, Inches, s1 to s3, S6A(1), S6A(2)) follow
// the machine: they are written when the machine's state changes, so the host and the registers
// agree. A register written directly keeps that value until the machine writes it again.
//
// Teaching. "QU @prompt@" asks the operator to touch the part; the probe touches at the touch
// point (or where the operator's answer says) and the touched position goes into s(2,0), s(3,0),
// s(4,0). Each later "IM" moves the probe away from that touch by one back-off step along the
// back-off direction and reports the new position there. Without a touch, "IM" reports the
// position where the probe stands. The back-off direction may point anywhere in space (a teach in
// space measures the distance on all three axes); left at 0, 0, 0 it is the boss's normal for a
// touch on the boss's side, else the working plane's second axis.
//
// Motion. "AM X..,Y..,Z.." moves to the absolute position (axes left out keep theirs); "VT x,y,z,
// i,j,k" touches the part at x, y, z. The simulated part may carry a round boss (a cylinder along
// Z, PartDiameter > 0 around PartX, PartY): a vector touch whose approach line (through x, y, z
// along i, j, k, coming from the side the normal points to) meets the boss touches its surface
// there, with the boss's normal, so a scan along a line past the boss measures an arc. Both are in the host's
// unit. Each motion ends with the status S0: 0, or once the status given with setNextMotionStatus. The
// commands of a command list that have nothing to show here ("WM", "SU", "UM", "RE", "PO", "BZ", "MN"
// without axis terms) complete without effect and keep S0 as the last motion left it.
//
// Commands an operator inserts into a list. "AM" and "WM" with axis terms move (incremental terms
// "XI5" too; "WM" waits for the motions before it and keeps their status); a "W" term turns the rotary table,
// which only a machine with RotaryTableAvailable has. "SU INTERNAL,X..,Y..,Z.." touches the part at that
// point. "VT" takes a trailing probe compensation word ("NV" or "CV"). "GT <tip>" selects a tip of the probe
// file, whose diameter "PR" then reports. "QP Q" asks whether the operator's touch has come: s7 answers 1 (or
// 0 while the machine still waits, as the query answers say) and the position goes into s8, s10, s11 and
// s(2,0), s(3,0), s(4,0).
//
// Soft scanning (the analog probe; see SurfaceTracker for how it follows the part). "AK +X" ..
// "AK -Z" or "AK i,j,k" turns tracking on along that direction (from the surface to the probe);
// "AG Soravin.ScanSegment <increment>,AM|WM <axis terms>" drives the tracking probe toward the
// target and records a point at every increment along the surface, with its normal; "AD" turns
// tracking off and backs the probe off the surface by the Backoff setting, "AD 0" turns it off
// and leaves the probe on the surface; "AK" alone turns tracking off as "AD 0" does. "BF" backs a
// probe that still stands where it met the surface (a touch, a segment's end) off it by the
// Backoff setting along the surface normal. While tracking, "KA" answers 1 (the probe needs its "AD").
// A command whose numbers cannot be read or whose target lies beyond the machine's reach is
// refused and ends with S0 = CommandRefusedStatus; a segment on which the probe loses the surface
// keeps the points up to there, turns tracking off and ends with S0 = SurfaceLostStatus. Either
// way the reason is the machine's last error, told to the error reporter.
//
// The CAD part (MachinePart.cpp). With a part loaded (Part, a STEP or STL file) the touches meet
// its surfaces instead of the imaginary plane and boss: "VT x,y,z,i,j,k" moves the probe from
// Clearance before the point along -i,-j,-k (without a vector: from where the probe stands toward
// the point) up to Overdrive beyond it and stops at the first contact of the probe's sphere with
// the part; the point reported is the probe's centre there, with the surface normal at the contact.
// No contact on that path is a miss (MissedStatus); a probe that already meets the part where the
// approach starts has collided (CollisionStatus). Either way no point is taken. The teach's touch
// and "SU" touch the part where it lies nearest to the point given, within Clearance + Overdrive.
// Soft-scan tracking rides on the part. Every point probed on the part carries the probing error
// (ProbingError: ProbeNoise, ProbeLobing, NoiseSeed); the imaginary part stays exact.
//
// Some commands need the operator before they can finish: the touch prompt, the operator prompt
// "G$ @<letters>@,@<text>@" whose answer letter goes into S0D, and the machine agent's calls
// ("AG Pirnel.Agent BACKOFF") that ask for a new value of a setting. The host asks question()
// first and hands the answer to answer(), or calls declined() when the operator cancels;
// executed without asking, a touch prompt touches at the touch point, an operator prompt leaves
// S0D empty (nobody answered) and a machine-agent call changes nothing.
class Machine
{
public:
    enum class ProbeType { Touch = 1, Analog = 2 };

    struct OperatorQuestion
    {
        QString title;
        QString prompt;
        QString defaultText;
        // Cancelling a touch prompt leaves the command undone; cancelling a change keeps the value.
        bool cancelAborts = false;
    };

    // The end status of a soft-scan command the machine refuses (numbers it cannot read, a target
    // beyond reach, no tracking) and of a segment on which the probe loses the surface.
    static constexpr qint32 CommandRefusedStatus = -93;
    static constexpr qint32 SurfaceLostStatus = -92;
    // The end status of a touch on the CAD part that meets nothing within its search, and of one
    // whose probe meets the part before its approach begins: the unexpected touch the agents know
    // (they back off to the step point before).
    static constexpr qint32 MissedStatus = -94;
    static constexpr qint32 CollisionStatus = -91;
    // The end status of a command a real machine refused with an error of its own, and of one that
    // could not reach the machine (no connection, or the connection was lost while it ran).
    static constexpr qint32 MachineErrorStatus = -95;
    static constexpr qint32 NotConnectedStatus = -96;
    // How far from the origin the probe can go, in millimetres on each axis.
    static constexpr double ReachMm = 1e6;

    explicit Machine(std::shared_ptr<MachineRegisters> registers);

    // Executes one command (a text) or a unit of commands (an array of texts, in order) on the
    // virtual machine. Commands the machine does not know complete without effect.
    void execute(const automation::Variant &command);

    // What the command asks (the table of commands reads it), without carrying it out.
    MachineRequest requestOf(const QString &command) const;
    // The same, for the command a backend now carries out: it becomes the last command.
    MachineRequest request(const QString &command);
    // Carries the request out on the virtual machine. A backend for a real machine hands over the
    // requests the machine's account answers (MachineRequest::answeredByAccount) and the tracking
    // state's changes.
    void carryOut(const MachineRequest &request);

    // What the operator must answer before the command (one text) can finish, if anything.
    std::optional<OperatorQuestion> question(const QString &command) const;
    // Finishes the command with the operator's answer. Returns why the answer cannot be taken
    // (the operator is asked again); empty when the command is done.
    QString answer(const QString &command, const QString &text);
    // The operator cancelled the question of the command.
    void declined(const QString &command);

    // The status the next motion ends with (then 0 again); 0 when none was given.
    qint32 nextMotionStatus() const { return m_nextMotionStatus; }
    void setNextMotionStatus(qint32 status) { m_nextMotionStatus = status; }

    // Machine state and properties by name, as the host's settings address them. State names:
    // X, Y, Z, ProbeDiameter, ProbeType, SoftProbeOptions, NeedsAD, Plane, Inches, OnLine,
    // Decimals, AngularDecimals, TouchX, TouchY, TouchZ, BackoffI, BackoffJ, BackoffK,
    // BackoffStep, LastCommand, Tracking and LastError (read only), and the settings of MachineParameters
    // (Backoff, MoveToleranceX, ...). Any other name is a machine property (the answers of the context's
    // MachineProperty): Empty or Null unsets it.
    automation::Variant value(const QString &name) const;
    void setValue(const QString &name, const automation::Variant &value);
    static QStringList stateNames();

    // A machine property, or Null when it is not set (names are not case-sensitive).
    automation::Variant property(const QString &name) const;
    void setProperty(const QString &name, const automation::Variant &value);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    void setPosition(double x, double y, double z);
    double probeDiameter() const { return m_probeDiameter; }
    void setProbeDiameter(double diameter) { m_probeDiameter = diameter; }
    ProbeType probeType() const { return m_probeType; }
    void setProbeType(ProbeType type) { m_probeType = type; }
    bool softProbeOptions() const { return m_softProbeOptions; }
    void setSoftProbeOptions(bool available) { m_softProbeOptions = available; }
    bool needsAD() const { return m_needsAD; }
    void setNeedsAD(bool needed) { m_needsAD = needed; }
    QString plane() const { return m_plane; }
    // "XY", "YZ" or "ZX" (any case); another text raises an automation error.
    void setPlane(const QString &plane);
    bool inches() const { return m_inches; }
    void setInches(bool inches);
    bool onLine() const { return m_onLine; }
    void setOnLine(bool onLine);
    qint16 decimals() const { return m_decimals; }
    void setDecimals(qint16 decimals);
    qint16 angularDecimals() const { return m_angularDecimals; }
    void setAngularDecimals(qint16 decimals);

    MachineParameters &parameters() { return m_parameters; }
    const MachineParameters &parameters() const { return m_parameters; }

    // Where a touch prompt touches the simulated part (millimetres). Set by name (TouchX, ...),
    // a point beyond the machine's reach is refused, as is a typed answer to the prompt.
    std::array<double, 3> touchPoint() const { return m_touchPoint; }
    void setTouchPoint(const std::array<double, 3> &point) { m_touchPoint = point; }
    // The direction the probe moves away from a touch; 0, 0, 0 (the default) means the working
    // plane's second axis. The length of the vector does not matter.
    std::array<double, 3> backoffDirection() const { return m_backoffDirection; }
    void setBackoffDirection(const std::array<double, 3> &direction) { m_backoffDirection = direction; }
    // How far each "IM" moves the probe away from the touch (millimetres).
    double backoffStep() const { return m_backoffStep; }
    void setBackoffStep(double millimetres);
    // Touches the part at the point: the probe stands there and later "IM"s move it away.
    void touch(const std::array<double, 3> &point);

    // The round boss of the simulated part (millimetres); a diameter of 0 means none.
    struct Boss
    {
        double x = 0.0;
        double y = 0.0;
        double diameter = 0.0;
    };
    Boss boss() const { return m_boss; }
    void setBoss(const Boss &boss) { m_boss = boss; }
    // Where a touch aimed at the point along the normal meets the part, and the surface normal
    // there: the boss when the approach line meets it, else the point and normal as given.
    std::pair<std::array<double, 3>, std::array<double, 3>>
    surfaceHit(const std::array<double, 3> &point, const std::array<double, 3> &normal) const;

    // The CAD part, or null for the imaginary plane and boss.
    std::shared_ptr<const part::PartModel> part() const { return m_part; }
    // Loads the part from a STEP or STL file; "" removes it and "demo" is the demo part beside the
    // program. Returns why the file cannot be the part (the part before stays); empty when done.
    QString loadPart(const QString &path);
    // A part made in code (tests); null removes it.
    void setPart(std::shared_ptr<const part::PartModel> part)
    {
        m_part = std::move(part);
        m_partPath.clear();
    }
    // The file the part came from ("" without one).
    QString partPath() const { return m_partPath; }
    // Where the program's demo part lies.
    static QString demoPartPath();
    ProbingError &probingError() { return m_probingError; }

    // Told of every vector touch that reached the part: the touched point and the surface
    // normal the command gave, in millimetres.
    void setTouchRecorder(std::function<void(const ScanPoint &)> recorder)
    {
        m_touchRecorder = std::move(recorder);
    }

    // Told of the points a scan segment recorded, all at once (millimetres).
    void setScanRecorder(std::function<void(const QList<ScanPoint> &)> recorder)
    {
        m_scanRecorder = std::move(recorder);
    }
    // Told of every error the machine ends a command with: its status and why.
    void setErrorReporter(std::function<void(qint32, const QString &)> reporter)
    {
        m_errorReporter = std::move(reporter);
    }
    // Why the last command that failed failed ("" before the first).
    QString lastError() const { return m_lastError; }
    bool isTracking() const { return m_tracker.isTracking(); }

    // Reads a tip of the active probe file: its diameter in millimetres, or why the tip cannot be
    // selected ("GT <tip>" is refused with that reason). The host reads its registry.
    using TipReader = std::function<QString(const QString &tip, double *diameterMm)>;
    void setTipReader(TipReader reader) { m_tipReader = std::move(reader); }
    // The tip "GT" selected last ("" before the first).
    QString activeTip() const { return m_activeTip; }

    // The answers (0 or 1) the next "QP Q" queries give in s7, first one first; with none left
    // the query answers 1.
    QList<qint16> queryAnswers() const { return m_queryAnswers; }
    void setQueryAnswers(const QList<qint16> &answers) { m_queryAnswers = answers; }

    // The rotary table's angle in degrees ("W" of a move; only with RotaryTableAvailable).
    double tableAngle() const { return m_tableAngle; }
    bool hasRotaryTable() const;

    // The text of the last command executed ("" before the first), and those it did not know.
    QString lastCommand() const { return m_lastCommand; }
    QStringList ignoredCommands() const { return m_ignored; }

    // A backend that drives a real machine (MachineOutcome.cpp) hands back the outcome of a
    // request, in millimetres. Each record function ends the command as the virtual machine's
    // would: the registers, the position, the recorded point and S0.
    void recordMove(const MachineRequest &request, const std::array<double, 3> &reached);
    void recordStepAway(const std::array<double, 3> &reached);
    void recordBackOff(const std::array<double, 3> &reached);
    // A touch's probe centre and surface normal (0, 0, 0 when the touch gave none).
    void recordTouch(const std::array<double, 3> &centre, const std::array<double, 3> &normal);
    // Where the operator's teach touched (the surface normal there, or 0, 0, 0 when unknown).
    void recordTeach(const std::array<double, 3> &position, const std::array<double, 3> &normal);
    // A teach's answer for a machine that probes it: a typed point is probed where the CAD part
    // lies nearest to it (the surface point and its normal); no number in the answer means the
    // operator has touched with the machine's own controls. problem says why the answer cannot
    // be taken (a typed point without a CAD part, or out of the probe's reach).
    struct TeachAim
    {
        bool typed = false;
        std::array<double, 3> surfacePoint{};
        std::array<double, 3> normal{};
        QString problem;
    };
    TeachAim teachAim(const QString &text) const;
    void recordPosition(const std::array<double, 3> &position, bool query);
    void recordTip(const QString &tip, double diameterMm);
    void recordProbeDiameter(double diameterMm);
    // A scan segment's points (probe centres with their normals; the probe ends on the last), and
    // its end: 0, or the status and why (the probe lost the surface after those points).
    void recordScanSegment(const QList<ScanPoint> &points, qint32 status, const QString &why);
    // Ends the command with the error status; why becomes the last error, told to the reporter.
    void recordFailure(qint32 status, const QString &why);

private:
    // The table of commands and its readers (MachineCommands.cpp). A reader turns the text into
    // the typed request of its kind, or a refusal that says why; it changes nothing.
    struct Command;
    static const QList<Command> &commandTable();
    static const Command *commandOf(const QString &mnemonic, const QString &component);
    MachineRequest readPosition(MachineRequest request) const;
    MachineRequest readOperatorPrompt(MachineRequest request) const;
    MachineRequest readAgentSetting(MachineRequest request) const;
    MachineRequest readTeach(MachineRequest request) const;
    MachineRequest readStepAway(MachineRequest request) const;
    MachineRequest readMove(MachineRequest request) const;
    MachineRequest readPointTouch(MachineRequest request) const;
    MachineRequest readTip(MachineRequest request) const;
    MachineRequest readVectorTouch(MachineRequest request) const;
    MachineRequest readBackOff(MachineRequest request) const;
    MachineRequest readTrackOn(MachineRequest request) const;
    MachineRequest readTrackOff(MachineRequest request) const;
    MachineRequest readScanSegment(MachineRequest request) const;
    std::optional<OperatorQuestion> question(const MachineRequest &request) const;
    // A point x, y, z the operator typed, in millimetres; none when the text is not three numbers.
    std::optional<std::array<double, 3>> typedPoint(const QString &text) const;
    double inHostUnit(double millimetres) const;
    void writeModeRegisters();
    void writePositionRegisters();
    // The probe, its query and the commands an operator inserts into a list (MachineProbe.cpp).
    void queryPosition();
    void selectTip(const MachineRequest &request);
    void touchAtPoint(const MachineRequest &request);
    void setQueryAnswersFrom(const QString &name, const automation::Variant &answers);
    // The target of a move's axis terms ("X10"; "YI-2.5" incremental where allowed): each axis at
    // most once, each value wholly a finite number, the target within reach; an axis left out
    // keeps its coordinate. A single empty term is no term. problem says why the terms are refused.
    struct MoveTarget
    {
        std::array<double, 3> position{};
        std::array<bool, 3> given{};
        QString problem;
    };
    MoveTarget readMoveTarget(const QStringList &terms, bool incrementalAllowed) const;
    void vectorTouch(const MachineRequest &request);
    // The CAD part (MachinePart.cpp).
    std::optional<automation::Variant> partValue(const QString &name) const;
    bool setPartValue(const QString &name, const automation::Variant &value);
    // "VT" on the part, aimed at the point (millimetres) with the approach direction (the way the
    // probe moves: toward the part).
    void vectorTouchOnPart(const QString &command, const std::array<double, 3> &aimed,
                           const std::array<double, 3> &approach);
    // The touch nearest to the point on the part: the probe's centre (with the probing error) and
    // the normal there; why none when the part lies farther than the search reaches.
    struct PartTouch
    {
        std::array<double, 3> centre{};
        std::array<double, 3> normal{};
        QString problem;
    };
    PartTouch touchNearestOnPart(const std::array<double, 3> &point);
    // The teach's touch at the point: on the part where it lies nearest (why not, when it cannot),
    // else at the point itself.
    QString teachTouch(const std::array<double, 3> &point);
    // A touch on the CAD part: without a back-off direction set, the probe leaves along the
    // surface normal there.
    void touch(const std::array<double, 3> &point, const std::array<double, 3> &normal);
    // A touch a real machine reported, with its surface normal (0, 0, 0 when it gave none).
    void touchReported(const std::array<double, 3> &point, const std::array<double, 3> &normal);
    SurfaceTracker::Surface trackedSurface();
    // The probed point with the probing error along the normal, for a probe moving along approach.
    std::array<double, 3> withProbingError(const std::array<double, 3> &centre,
                                           const std::array<double, 3> &normal,
                                           const std::array<double, 3> &approach);
    void endMotion();
    // Soft scanning (MachineTracking.cpp).
    void startTracking(const MachineRequest &request);
    void stopTracking(const MachineRequest &request);
    void scanSegment(const MachineRequest &request);
    // The probe stands on the part's surface at the point with that normal ("BF" leaves it).
    void restOnSurface(const SurfaceTracker::Vector &point, const SurfaceTracker::Vector &normal);
    // Ends the command with the error status and tells why.
    void fail(qint32 status, const QString &why);
    // The direction a probe touching at the point backs away in: the set back-off direction, else
    // the boss's normal when the point lies on its side, else the working plane's second axis.
    std::array<double, 3> effectiveBackoffDirection(const std::array<double, 3> &touched) const;
    // Why the probe cannot touch at the point (millimetres), told in inches or millimetres; empty
    // when it can.
    QString touchPointProblem(const std::array<double, 3> &point, bool inches) const;
    // The axis (0, 1, 2) a name made of the prefix and one of the three suffix letters addresses.
    static int vectorIndex(const QString &name, const char *prefix, const char *suffixes);

    std::shared_ptr<MachineRegisters> m_registers;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_probeDiameter = 2.0;
    ProbeType m_probeType = ProbeType::Touch;
    bool m_softProbeOptions = true;
    bool m_needsAD = false;
    QString m_plane = QStringLiteral("XY");
    bool m_inches = false;
    bool m_onLine = true;
    qint16 m_decimals = 4;
    qint16 m_angularDecimals = 2;
    struct Property
    {
        QString name;
        automation::Variant value;
    };
    QList<Property> m_properties;
    MachineParameters m_parameters;

    std::array<double, 3> m_touchPoint{50.0, 25.0, -10.0};
    std::array<double, 3> m_backoffDirection{0.0, 0.0, 0.0};
    double m_backoffStep = 0.5;
    Boss m_boss;
    bool m_inContact = false;
    std::array<double, 3> m_contactPoint{};
    std::array<double, 3> m_awayDirection{};
    int m_stepsAway = 0;

    std::shared_ptr<const part::PartModel> m_part;
    QString m_partPath;
    ProbingError m_probingError;

    SurfaceTracker m_tracker;
    bool m_restsOnSurface = false;
    SurfaceTracker::Vector m_surfacePoint{};
    SurfaceTracker::Vector m_surfaceNormal{};

    QString m_activeTip;
    TipReader m_tipReader;
    QList<qint16> m_queryAnswers;
    double m_tableAngle = 0.0;

    qint32 m_nextMotionStatus = 0;
    std::function<void(const ScanPoint &)> m_touchRecorder;
    std::function<void(const QList<ScanPoint> &)> m_scanRecorder;
    std::function<void(qint32, const QString &)> m_errorReporter;
    QString m_lastError;

    QString m_lastCommand;
    QStringList m_ignored;
};

} // namespace cmm
