#pragma once

class QIcon;
class QString;

// Pictures of the motion edit page, drawn for this project: the toolbar buttons and the marks in
// front of the command lines.
namespace MotionEditImages {

// The picture of a toolbar button or a line mark by its key ("Restart" ... "Undelete", "Blank",
// "Current", "Deleted"); an empty icon for a key without a picture.
QIcon image(const QString &key);

} // namespace MotionEditImages
