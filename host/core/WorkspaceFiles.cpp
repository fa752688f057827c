/*
 * Writes a session's output into its workspace directory. At construction it connects to the
 * session's instructionsReceived and the results' plotDrawn signals. Handed-over lines are
 * appended to the part-program file, and each plot replaces the report picture. The first batch
 * truncates the file and later ones append, tracked by m_partProgramStarted. A failed write leaves
 * its reason in m_lastError, which a later success does not clear.
 */
#include "WorkspaceFiles.h"

#include "HostResults.h"
#include "HostSession.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace host {

WorkspaceFiles::WorkspaceFiles(HostSession *session, QObject *parent)
    : QObject(parent)
    , m_workspace(session->workspace())
{
    connect(session, &HostSession::instructionsReceived, this, &WorkspaceFiles::appendInstructions);
    connect(session->results(), &HostResults::plotDrawn, this,
            [this](const QByteArray &svg, const QString &) { writeReport(svg); });
}

QString WorkspaceFiles::partProgramFile() const
{
    return QDir(m_workspace).filePath(QStringLiteral("partprogram.txt"));
}

QString WorkspaceFiles::reportFile() const
{
    return QDir(m_workspace).filePath(QStringLiteral("report.svg"));
}

void WorkspaceFiles::appendInstructions(const automation::VariantArray &lines)
{
    QFile file(partProgramFile());
    // Truncate on the first batch so that an older file in a kept workspace is replaced, then
    // Append for every later batch.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text |
                                     (m_partProgramStarted ? QIODevice::Append : QIODevice::Truncate);
    if (!file.open(mode)) {
        m_lastError = file.errorString();
        return;
    }
    QByteArray text;
    for (const automation::Variant &line : lines)
        text += line.toString().toUtf8() + '\n';
    // A short write records the error but still sets the flag, so the next batch appends after
    // whatever did get written.
    if (file.write(text) != text.size())
        m_lastError = file.errorString();
    m_partProgramStarted = true;
}

void WorkspaceFiles::writeReport(const QByteArray &svg)
{
    // Replaced whole, so a reader never sees half a picture.
    QSaveFile file(reportFile());
    // QSaveFile writes to a temporary file and renames it only on commit; if open or write fails,
    // commit is skipped and the old report stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size() || !file.commit())
        m_lastError = file.errorString();
}

} // namespace host
