#pragma once

#include <QString>

#include <array>
#include <optional>

namespace host {

// What a machine command asks of the machine's mechanics. The virtual machine executes its
// commands itself; a backend that drives a real machine asks Machine::request() what a command
// means, moves, touches or reads the position on the real machine, and hands the outcome back
// through Machine's record functions, so the registers, the position and the recorded points
// follow the same rules on both. Lengths in millimetres.
struct MachineRequest
{
    enum class Kind {
        // Nothing physical: the machine's state answers it (Machine::execute).
        Local,
        // The command cannot be carried out; problem says why.
        Refused,
        // "AM", "WM" with axis terms: to target (a rotary-table angle too).
        Move,
        // "VT": a touch aimed at target, approaching along approach (unit; zero when the command
        // gives no vector, the probe then comes from where it stands).
        VectorTouch,
        // "SU INTERNAL,X..": a touch at the point, without a direction.
        PointTouch,
        // "QP" (query: "QP Q"): the position.
        Position,
        // "QU": the operator touches the part; the position is read afterwards.
        Teach,
        // "IM" after a touch: one back-off step away from it, to target.
        StepAway,
        // "GT <tip>": select the tip.
        SelectTip,
        // "PR": the active tip's diameter.
        ProbeDiameter,
        // "BF" while the probe rests where it met the surface: off it by the back-off, to target.
        BackOff,
        // "AK", "AD": the analog probe's tracking on or off. The machine's own state changes as on
        // the virtual machine (execute()); "AD" may back the probe off the surface, to where the
        // machine then stands.
        Track,
        // "AG Soravin.ScanSegment": the tracking probe driven toward target along the surface,
        // a point every increment; approach is the tracking direction (from the surface to the
        // probe), held the axes the segment locks.
        ScanSegment,
    };

    Kind kind = Kind::Local;
    QString problem;
    std::array<double, 3> target{};
    std::array<double, 3> approach{};
    std::optional<double> tableAngle;
    // "WM": the status stays that of the motions before it.
    bool keepsStatus = false;
    // "QP Q": the operator's touch query.
    bool query = false;
    QString tip;
    double increment = 0.0;
    std::array<bool, 3> held{};
};

} // namespace host
