#pragma once

#include <QString>

#include <memory>

namespace cmm::part {

class PartGeometry;

// Reads a part file: STEP (.step, .stp; converted to millimetres) or STL (.stl, ASCII or binary).
// Open CASCADE's own messages are kept off the program's output, which the host's transcript uses.
class PartReader
{
public:
    // Null with the reason in *error (when given) if the file is missing, unreadable, of an unknown
    // kind or holds nothing to touch.
    static std::unique_ptr<PartGeometry> read(const QString &path, QString *error);

private:
    static std::unique_ptr<PartGeometry> readStep(const QString &path, QString *error);
    static std::unique_ptr<PartGeometry> readStl(const QString &path, QString *error);
};

} // namespace cmm::part
