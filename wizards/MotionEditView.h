#pragma once

#include <QString>

#include <optional>

// The motion edit page as the agent drives it while it replays the command list: the list of
// commands with its current line, the keys the operator chose, and the recording flag. Keys are
// the records' keys; "END" stands for the closing line.
class MotionEditView
{
public:
    virtual ~MotionEditView() = default;

    virtual void MEClearList() = 0;
    // Adds a line before the line of vInsertKey, or before the page's insert key when none is
    // given, or at the end when that is empty too. vTag: "", "DELETED" or "END".
    virtual void MEAddItem(const QString &sKey, const QString &sValue, const QString &vTag = QString(),
                           const std::optional<QString> &vInsertKey = std::nullopt) = 0;
    virtual void MEDeleteItem(const QString &sKey, bool bDelete) = 0;
    virtual void MESetCurrent(const QString &sKey) = 0;
    // The same as the operator pressing the toolbar button of that key.
    virtual void MEButtonClick(const QString &sKey) = 0;

    virtual QString MECurrentKey() const = 0;
    virtual void setMECurrentKey(const QString &sValue) = 0;
    virtual bool MEEnd() const = 0;
    virtual QString MEInsertKey() const = 0;
    virtual void setMEInsertKey(const QString &sValue) = 0;
    virtual QString MESolveKey() const = 0;
    virtual void setMESolveKey(const QString &sValue) = 0;
    virtual QString MESelectedKey() const = 0;
    virtual bool RCUActive() const = 0;
    virtual void setRCUActive(bool value) = 0;

    // Fits the list's command column to the given text (the longest command shown).
    virtual void SetListColumnWidth(const QString &longestText) = 0;
};
