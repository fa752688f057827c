#pragma once

#include "platform/automation/Variant.h"

#include <QString>

class QWidget;

// What the inspection report grid needs of the report dialog it lives in.
class ReportGridOwner
{
public:
    virtual ~ReportGridOwner() = default;

    // The start of the report format that the dialog's check boxes give: "%" feature name, "?"
    // feature type, "#" sequence number, "&" column headings NOT included, "!" graph, "^"
    // characteristic class, each when it applies, in this order.
    virtual QString reportFormatFlags() const = 0;
    // Sends a command to the host at once (the agent's InternalSendCommand, reporting errors).
    virtual void sendCommand(const QString &command) = 0;
    // The host's core-data and feature objects.
    virtual automation::DispatchPtr mlb() const = 0;
    virtual automation::DispatchPtr fmc() const = 0;
    // Clears and repaints the graph preview; the grid calls it after each full refresh.
    virtual void repaintGraph() = 0;
    // Set while the mouse button is down on Cancel: the grid's handlers then do nothing.
    virtual bool cancelPressed() const = 0;
    // On a touch screen a tap on a cell opens the numeric keypad.
    virtual bool touchScreen() const = 0;
};
