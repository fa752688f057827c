#pragma once

#include "platform/automation/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cmm {

class MachineRegisters;

// The simulated machine's direct-computer-control settings: speeds, distances, averaging and the
// move and touch tolerances. Each has a two-letter query that answers it in the registers (s7, or
// s7, s8, s10 for the X, Y, Z of a tolerance), and most have a word of the machine agent
// ("AG Pirnel.Agent BACKOFF") through which the operator changes it.
//
// Values are held in millimetres (lengths) and millimetres per second (speeds); the registers and
// the operator's answers use inches when the host works in inches. The rotary table's speed
// (degrees per second) and the averaging count have no length and are never converted.
class MachineParameters
{
public:
    MachineParameters();

    // The mnemonics that query the settings ("SD", "TU", ...), in capitals.
    static QStringList queries();
    // True when the mnemonic queries one of the settings.
    bool isQuery(const QString &mnemonic) const;
    // Writes the query's answer into the registers.
    void answerQuery(const QString &mnemonic, MachineRegisters &registers, bool inches) const;

    // The setting a machine-agent word names (any case), or -1.
    int settingOfAgentWord(const QString &word) const;
    // What the operator is asked for the setting, with its unit ("New backoff (mm):").
    QString question(int setting, bool inches) const;
    // The setting's current value as the operator would type it ("2", or "0.1, 0.1, 0.1").
    QString currentText(int setting, bool inches) const;
    // Takes the operator's answer: one number, or for a tolerance three ("x, y, z") or one for
    // all three axes. Returns why the answer was not taken; empty when the value was stored.
    QString setFromText(int setting, const QString &text, bool inches);

    // Access by name for the host's settings (Backoff, MoveToleranceX, ...), in millimetres.
    static QStringList names();

    // Numbers as an operator types them for the machine: "." as decimal point, separated by
    // commas, semicolons or blanks. False when the text is blank or any part is not a finite number.
    static bool parseNumbers(const QString &text, QList<double> *numbers);
    bool has(const QString &name) const;
    automation::Variant value(const QString &name) const;
    // Raises error 380 for a value the setting cannot take; type errors as usual.
    void setValue(const QString &name, const automation::Variant &value);

private:
    enum class Kind { Length, Speed, AngularSpeed, Count };
    struct Setting
    {
        const char *name;
        const char *query;
        const char *agentWord; // nullptr: the machine agent does not change it
        const char *description;
        Kind kind;
        bool signedValue;
        QList<double> values; // one, or X, Y, Z of a tolerance
    };

    const Setting *findQuery(const QString &mnemonic) const;
    // The setting and the axis (-1 for a setting of one value) a script name addresses.
    int findName(const QString &name, int *axis) const;
    QString problemWith(const Setting &setting, double value) const;
    static double toHost(const Setting &setting, double value, bool inches);
    static double fromHost(const Setting &setting, double value, bool inches);
    static QString unitText(Kind kind, bool inches);

    QList<Setting> m_settings;
};

} // namespace cmm
