#pragma once

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <QObject>
#include <QStringList>

namespace host {

// The running record of what happened between the host and an agent, one line per event in the
// order the events happened. Values inside lines are written as JSON (texts quoted, arrays as
// JSON arrays, Booleans true/false, numbers plain, Empty and Null as null), so that a script or
// a test can compare a line with one it expects, character for character.
class Transcript : public QObject
{
    Q_OBJECT
public:
    explicit Transcript(QObject *parent = nullptr);

    void add(const QString &line);
    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &line) const { return m_lines.contains(line); }
    void clear();

    // One value as JSON. An object reference is {} (null when it is Nothing); a number that
    // JSON cannot hold (infinite, not a number) is null.
    static QString format(const automation::Variant &value);
    // Several values joined by blanks, each as JSON.
    static QString format(const automation::VariantArray &values);

    // "result <value>", followed by " byref <array>" when byRef is not empty.
    static QString resultLine(const automation::Variant &value, const automation::Args &byRef = {});
    // "error <number> <source> <description>".
    static QString errorLine(const automation::AutomationError &error);

Q_SIGNALS:
    void lineAdded(const QString &line);

private:
    QStringList m_lines;
};

} // namespace host
