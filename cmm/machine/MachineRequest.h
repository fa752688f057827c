#pragma once

#include <QString>

#include <array>
#include <optional>

namespace cmm {

// A machine command read once: what it asks, with its numbers in millimetres. Machine's table of
// commands (MachineCommands.cpp) turns each command text into one; the virtual machine
// (Machine::carryOut) and a backend that drives a real machine (IppDmeMachine) carry requests
// out and never read the text again. The text stays with the request only for the messages that
// name the command.
struct MachineRequest
{
    // What a command asks of the machine's mechanics, the same for every text with its mnemonic.
    enum class Mechanics {
        // Nothing: the machine's own account answers it (registers, modes, settings, prompts).
        None,
        // Reads the machine: its position or its tool.
        Reads,
        // May move the probe: a real machine must be homed first.
        Moves,
        // The operator moves the probe with the machine's own controls.
        Operator,
        // The analog probe's tracking along the surface.
        Tracks,
    };

    enum class Kind {
        // Answered from the machine's account.
        // A command of a list with nothing to observe here (a mode switch, a wait, a register write
        // of the controller, "BF" off the surface); the machine's state stays as it is.
        Nothing,
        // A command the machine does not know: it completes without effect and is kept in the list
        // of ignored commands.
        Unknown,
        // "PB": the probe's type and options.
        ProbeType,
        // "KA": whether the probe needs its "AD".
        TrackingQuery,
        // "XY", "YZ", "ZX": the working plane its mnemonic names.
        Plane,
        // "SD", "TU", ...: the setting of MachineParameters its mnemonic queries.
        ParameterQuery,
        // "G$ @<letters>@,@<text>@": the operator's prompt, answered with a letter.
        OperatorPrompt,
        // "AG Pirnel.Agent <word>": the operator gives a setting a new value (setting).
        AgentSetting,
        // "IM" away from any touch: where the probe stands, into s(2,0), s(3,0), s(4,0).
        StandingPosition,
        // The command cannot be carried out; problem says why.
        Refused,

        // Asked of the mechanics.
        // "AM", "WM" with axis terms: to target (a rotary-table angle too).
        Move,
        // "VT": a touch aimed at target along vector as written; approach is its unit opposite
        // (zero when the command gives no vector, the probe then comes from where it stands).
        VectorTouch,
        // "SU INTERNAL,X..": a touch at the point target, without a direction.
        PointTouch,
        // "QP" (query: "QP Q"): the position.
        Position,
        // "QU @prompt@": the operator touches the part; the position is read afterwards.
        Teach,
        // "IM" after a touch: one back-off step away from it, to target.
        StepAway,
        // "GT <tip>": select the tip.
        SelectTip,
        // "PR": the active tip's diameter.
        ProbeDiameter,
        // "BF" while the probe rests where it met the surface: off it by the back-off, to target.
        BackOff,
        // "AK +X".. "AK i,j,k": tracking on along vector (as written, from the surface to the probe).
        TrackOn,
        // "AD" (backOff) and "AD 0" or "AK" alone: tracking off.
        TrackOff,
        // "AG Soravin.ScanSegment": the tracking probe driven toward target along the surface,
        // a point every increment; approach is the tracking direction (from the surface to the
        // probe), held the axes the segment locks.
        ScanSegment,
    };

    Kind kind = Kind::Nothing;
    Mechanics mechanics = Mechanics::None;
    // The command as it was given, for messages, and its mnemonic in capitals ("VT").
    QString command;
    QString mnemonic;
    QString problem;
    std::array<double, 3> target{};
    std::array<double, 3> vector{};
    std::array<double, 3> approach{};
    std::optional<double> tableAngle;
    // "WM": the status stays that of the motions before it.
    bool keepsStatus = false;
    // "QP Q": the operator's touch query.
    bool query = false;
    // "AD": back off the surface as tracking ends.
    bool backOff = false;
    QString tip;
    double increment = 0.0;
    std::array<bool, 3> held{};
    // The letters an operator prompt takes ("DPR"), and the teach's or the prompt's text.
    QString letters;
    QString prompt;
    // The setting a machine-agent call changes (AgentSetting).
    int setting = -1;

    // True when the machine's account answers the request without its mechanics (the kinds
    // listed before Refused).
    bool answeredByAccount() const { return kind < Kind::Refused; }
};

} // namespace cmm
