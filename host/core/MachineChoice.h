#pragma once

#include "platform/automation/Variant.h"

#include <QObject>
#include <QString>

#include <optional>

namespace cmm {
class Machine;
} // namespace cmm

namespace host {

class CommandQueue;
class Transcript;

// Which machine the host's commands run on: the virtual one, or a real one at "host:port" over
// I++ DME. Machine.Backend, Machine.Address and Machine.BackendState address it, as do the
// --machine option and the window's machine row. The transcript records the choice, the real
// machine's states and events, and with Host.IppLog every I++ line as it went over the wire.
class MachineChoice : public QObject
{
    Q_OBJECT
public:
    MachineChoice(cmm::Machine &machine, CommandQueue &queue, Transcript &transcript,
                  QObject *parent = nullptr);

    void useVirtualMachine();
    void useIppMachine(const QString &address);
    QString address() const { return m_address; }
    bool ippLog() const { return m_ippLog; }
    void setIppLog(bool on) { m_ippLog = on; }

    // Machine.Backend, Machine.Address and Machine.BackendState: false (nothing done) for other
    // names; 380 for a value the setting cannot take.
    bool setValue(const QString &member, const automation::Variant &value);
    std::optional<automation::Variant> value(const QString &member) const;

Q_SIGNALS:
    // The machine backend changed, or its state did (connected, ready, lost).
    void changed();

private:
    cmm::Machine &m_machine;
    CommandQueue &m_queue;
    Transcript &m_transcript;
    QString m_address;
    bool m_ippLog = false;
    int m_lastIppState = -1;
};

} // namespace host
