#pragma once

#include "platform/automation/Variant.h"

#include <QString>

// Flag bits of a command record of the host's command list.
inline constexpr qint32 FLAG_SEND = 1;      // sent when the list is replayed
inline constexpr qint32 FLAG_STEP = 2;      // step point: shown, stepping stops here, target kept
inline constexpr qint32 FLAG_DELETED = 4;   // deleted by the operator: never sent, never a step point
inline constexpr qint32 FLAG_INTERNAL = 64; // switches the machine into an internal mode
inline constexpr qint32 FLAG_SOLVE = 256;   // the solve record that ends the motion

// Flag words of the records the agent inserts itself.
inline constexpr qint16 RecordedMoveType = 11;  // FLAG_SEND + FLAG_STEP + 8
inline constexpr qint16 RecordedProbeType = 75; // the same + FLAG_INTERNAL

// One record as the feature object's cursor calls deliver it: flag word, command text, key.
struct CommandRecord
{
    qint32 flags = 0;
    QString text;
    QString key;

    bool has(qint32 flag) const { return (flags & flag) != 0; }
    bool live() const { return !has(FLAG_DELETED); }
    bool liveStepPoint() const { return live() && has(FLAG_STEP); }
    bool liveWith(qint32 flag) const { return live() && has(flag); }
    bool vectorTouch() const { return text.toUpper().startsWith(QLatin1String("VT ")); }

    // Reads the array of three the host hands back; false when it is no such array.
    bool assign(const automation::Variant &value);
};
