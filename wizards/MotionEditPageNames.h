#pragma once

#include <QLatin1String>

// Object names of the motion edit page's controls and the keys it works with. Scripts and tests
// find every control by these names; a control array's element is named "name(index)"
// (ControlName).
namespace MotionEditPageNames {

inline constexpr QLatin1String lblHeading("lblHeading"); // array; this page holds element 6
inline constexpr int headingIndex = 6;
inline constexpr QLatin1String lvwCommands("lvwCommands");
inline constexpr QLatin1String tlbMotionEdit("tlbMotionEdit");

// Keys of the toolbar buttons, left to right; each is also its button's object name and the
// request the page hands to the agent.
inline constexpr QLatin1String keyRestart("Restart");
inline constexpr QLatin1String keyStepBack("StepBack");
inline constexpr QLatin1String keyStart("Start");
inline constexpr QLatin1String keyStep("Step");
inline constexpr QLatin1String keyPause("Pause");
inline constexpr QLatin1String keyStop("Stop");
inline constexpr QLatin1String keyRecord("Record");
inline constexpr QLatin1String keyInsert("Insert");
inline constexpr QLatin1String keyDelete("Delete");
inline constexpr QLatin1String keyUndelete("Undelete");

// Keys of the line icons.
inline constexpr QLatin1String iconBlank("Blank");
inline constexpr QLatin1String iconCurrent("Current");
inline constexpr QLatin1String iconDeleted("Deleted");

// Tags of the lines.
inline constexpr QLatin1String tagDeleted("DELETED");
inline constexpr QLatin1String tagEnd("END");

// The key of the closing line; it also stands for "past the last command".
inline constexpr QLatin1String endKey("END");
// Put in front of every record key in the list, whose keys must not be plain numbers.
inline constexpr QLatin1String keyPrefix("_");

} // namespace MotionEditPageNames
