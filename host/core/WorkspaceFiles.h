#pragma once

#include "platform/automation/Variant.h"

#include <QObject>
#include <QString>

namespace host {

class HostSession;

// Keeps what a run produced where a person finds it after the program has ended: the part-program
// lines the agents handed over during this session (partprogram.txt, one line each, in the order
// they came; a kept workspace's file from an earlier session is replaced at the first lines)
// and the picture the part program's report view showed last (report.svg), both in the session's
// workspace. A kept workspace (--workspace) keeps them; a temporary one goes with them.
class WorkspaceFiles : public QObject
{
    Q_OBJECT
public:
    explicit WorkspaceFiles(HostSession *session, QObject *parent = nullptr);

    QString partProgramFile() const;
    QString reportFile() const;
    // Why the last write failed ("" when none did).
    QString lastError() const { return m_lastError; }

private:
    void appendInstructions(const automation::VariantArray &lines);
    void writeReport(const QByteArray &svg);

    QString m_workspace;
    QString m_lastError;
    bool m_partProgramStarted = false;
};

} // namespace host
