#pragma once

#include "MachineBackend.h"

#include "cmm/ippdme/IppClient.h"

#include <QPointer>

#include <array>
#include <functional>
#include <map>

namespace cmm {

// A real coordinate-measuring machine driven over I++ DME. The Machine keeps the account
// (position, probe, units, registers) and reads each command into a typed request
// (Machine::request); this backend carries out on the machine what asks the mechanics and hands
// the outcome back:
//   moves ("AM", "WM" with terms, "IM" after a touch,
//   "BF" from the surface the probe rests on)          -> GoTo(X(..), Y(..), Z(..))
//   vector touches ("VT")                              -> PtMeas(X(..), Y(..), Z(..), IJK(..))
//   touches at a point ("SU INTERNAL,X..")             -> PtMeas(X(..), Y(..), Z(..))
//   position queries ("QP", "QP Q")                  -> Get(X(), Y(), Z())
//   the teach "QU": the operator touches with the machine's own controls and the position is
//   read (Get); a point typed into the prompt is probed (PtMeas) along the CAD part's normal
//   where the part lies nearest to it, as the virtual machine's teach touches there
//   the probe's diameter ("PR")                        -> GetProp(Tool.AvrRadius()), times two
//   tip selection ("GT <tip>")                         -> ChangeTool("<tip>"), then its radius
//   soft scanning: "AK"/"AD" are the host's tracking state ("AD" backing off is a GoTo), and a
//   scan segment is ScanInPlaneEndIsPlane(..) in the plane of the tracking direction and the
//   drive, stopping at the plane through the target, its points reported by
//   OnScanReport(X(), Y(), Z(), IJK()); a machine whose tool has no ScanPar block refuses them
// Everything else is the host's own state and stays with Machine.
//
// Our "VT" point is where the probe's centre is aimed, its search running from the Clearance
// before the point to the Overdrive beyond it; PtMeas takes the point on the surface and adds the
// tool's radius along the vector. So the nominal sent is the aimed point moved back by the radius,
// the tool's approach distance is the Clearance and its search distance the Overdrive: the probe
// then travels exactly where the virtual machine's would. The machine's settings reach the tool
// before each motion that needs them (SetProp of Tool.GoToPar.Speed, Tool.PtMeasPar.Speed,
// Approach and Search), sent only when they changed. The tool's Retract is 0: the probe stays
// where it touched, as on the virtual machine, and leaves with the host's "BF" or the next motion.
//
// Session: on connecting, StartSession(), OnPtMeasReport(X(), Y(), Z(), IJK()), IsHomed(), the
// tool's radius, whether the tool scans (EnumProp(Tool())) and then its OnScanReport. A machine that is not
// homed is homed at the first motion, after the operator agreed. Closing the backend sends EndSession().
class IppDmeMachine : public MachineBackend
{
    Q_OBJECT
public:
    enum class State { Connecting, Starting, Ready, Failed };

    IppDmeMachine(Machine &machine, const QString &address, QObject *parent = nullptr);
    ~IppDmeMachine() override;

    QString name() const override;
    bool start(const QString &command) override;
    std::optional<Machine::OperatorQuestion> question(const QString &command) override;
    Answered answer(const QString &command, const QString &text) override;
    void declined(const QString &command) override;
    void abort() override;
    QString stateText() const override;

    QString address() const { return m_address; }
    State state() const { return m_state; }
    bool isHomed() const { return m_homed; }
    cmm::ippdme::IppClient &client() { return m_client; }

Q_SIGNALS:
    // Every I++ line sent and received, as on the wire (the host's I++ log).
    void lineSent(const QByteArray &line);
    void lineReceived(const QByteArray &line);
    // What the machine reported unasked (E0000), in words.
    void eventReported(const QString &text);

private:
    using Outcome = ippdme::IppClient::Outcome;

    void connectToMachine();
    void startSession();
    void sessionStep(const Outcome &outcome, const QString &what);
    void setState(State state, const QString &why = QString());
    // Sends the method for the command that runs; the handler runs only if the command still
    // runs when the answer comes (not after an abort).
    void sendForCommand(const QByteArray &method, std::function<void(const Outcome &)> handler);
    void carryOut(const QString &command, const MachineRequest &request);
    void touch(const QString &command, const MachineRequest &request);
    void scanSegment(const QString &command, const MachineRequest &request);
    void syncToolParameters();
    // Ends the command that runs.
    void endCommand();
    // Ends it with the error the machine answered (or the lost connection).
    void failCommand(const QString &command, const Outcome &outcome);
    bool needsHoming(const QString &command) const;
    bool isTeach(const QString &command) const;
    // The IJK() of a touch's report, or 0, 0, 0 without one.
    static std::array<double, 3> normalOf(const QList<QByteArray> &data);
    // The numbers of the properties named in a data line, in millimetres; empty when one is missing.
    static std::optional<std::array<double, 3>> readPoint(const QList<QByteArray> &data, const char *x,
                                                          const char *y, const char *z);

    Machine &m_machine;
    QString m_address;
    ippdme::IppClient m_client;
    State m_state = State::Connecting;
    QString m_stateWhy;
    bool m_homed = true;
    bool m_scans = false;
    double m_toolRadius = 0.0;
    // The tool parameters sent last, by property name.
    std::map<QByteArray, double> m_sentParameters;
    // Counts the commands started, so that a late answer to an aborted one is ignored.
    quint64 m_run = 0;
    bool m_running = false;
    QString m_command;
    // A command posted while the session was starting.
    QString m_deferred;
    QString m_lastEvent;
};

} // namespace cmm
