#pragma once

#include <QString>

// A page's answer to whether Next may be pressed, and when not, why: the form shows the reason on
// the disabled Next button, so the operator need not guess which box is missing.
struct NextVerdict
{
    bool allowed = true;
    // The operator's text of the reason, already loaded from the string tables; empty when allowed.
    QString reason;

    static NextVerdict allow() { return {}; }
    static NextVerdict refuse(const QString &reason) { return {false, reason}; }
    // "<caption> must be greater than 0", the caption without its accelerator and colon.
    static NextVerdict notAboveZero(const QString &caption);
};
