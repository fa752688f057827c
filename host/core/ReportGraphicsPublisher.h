#pragma once

namespace host {

class CoreData;

// Hands the host's result array to the report-graphics library "Valdrum", which draws the graph
// preview of the inspection report. The library cannot read the host's registers itself: the
// host publishes a copy of s(DA, column) (DA 0 to 17, columns 0 to 5) under MLB.DataAddress
// after every change, together with the tolerance mode that says how to read the plus and
// minus columns. The library is looked for next to the program first, then wherever the system
// finds libraries; without it publishing does nothing and the preview stays blank.
class ReportGraphicsPublisher
{
public:
    // True when the library and its publishing entry point were found.
    static bool isAvailable();
    // Publishes the registers' array; false when the library is missing or refused it.
    static bool publish(const CoreData &registers);
};

} // namespace host
