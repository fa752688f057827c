#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace host {

class HostSession;

// The machine's settings a person changes by hand: which machine (the virtual one, or a real one
// at an address over I++ DME, with its state), the probing noise, the imaginary part's round
// boss, inches, the machine on line (direct computer control) and the probe type.
// Each control hands its value to the session as a script's "set Machine.<name>" would, and shows
// what the session refused under it; refresh() shows the machine's values again.
class MachinePanel : public QWidget
{
    Q_OBJECT
public:
    explicit MachinePanel(HostSession *session, QWidget *parent = nullptr);

    void refresh();

private:
    QLineEdit *addNumber(const char *objectName, const QString &label, const QString &member);
    void setMachine(const QString &member, const QVariant &value);
    void connectMachine();

    HostSession *m_session;
    struct Number
    {
        QLineEdit *edit;
        QString member;
    };
    QList<Number> m_numbers;
    QCheckBox *m_chkInches;
    QCheckBox *m_chkOnLine;
    QComboBox *m_cboProbeType;
    QLabel *m_lblMachineError;
    QLineEdit *m_txtMachineAddress;
    QLabel *m_lblMachineState;
};

} // namespace host
