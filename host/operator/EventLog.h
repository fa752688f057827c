#pragma once

#include <QPlainTextEdit>

namespace host {

class HostSession;

// What happens in the host, in plain words for a person watching: agents starting and ending,
// each touch and scan the machine records, the machine's errors, the part-program lines and the
// scripts played. The host calls themselves stay in the transcript.
class EventLog : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit EventLog(HostSession *session, QWidget *parent = nullptr);

    void add(const QString &line);
    // The coordinates as the log writes them: millimetres, three decimals.
    static QString point(double x, double y, double z);

private:
    HostSession *m_session;
};

} // namespace host
