/*
 * Edits the simulated machine's settings by writing named members of the session's Machine object
 * through HostSession::setValue, and reads them back with value(). Every user action goes through
 * setMachine(), which converts the value, shows any AutomationError under the panel and then calls
 * refresh(). refresh() reloads the fields from the session. It also runs when the backend changes
 * and on HostWindow's poll, so it must leave alone whatever the person is editing.
 */
#include "MachinePanel.h"

#include "host/core/HostSession.h"

#include "platform/automation/AutomationError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace host {

namespace {

// This is the session object that every read and write in the panel addresses.
const QString kMachine = QStringLiteral("Machine");

} // namespace

MachinePanel::MachinePanel(HostSession *session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_chkInches(new QCheckBox(QStringLiteral("Inches"), this))
    , m_chkOnLine(new QCheckBox(QStringLiteral("DCC (machine on line)"), this))
    , m_cboProbeType(new QComboBox(this))
    , m_lblMachineError(new QLabel(this))
    , m_txtMachineAddress(new QLineEdit(this))
    , m_lblMachineState(new QLabel(this))
{
    setObjectName(QStringLiteral("MachinePanel"));
    // The machine: a real one is reached over I++ DME at "host:port" (port 1294 when left out).
    m_txtMachineAddress->setObjectName(QStringLiteral("txtMachineAddress"));
    m_txtMachineAddress->setPlaceholderText(QStringLiteral("host:port"));
    m_txtMachineAddress->setToolTip(QStringLiteral("The I++ DME server of a real machine, e.g. cmm1:1294"));
    auto *connectButton = new QPushButton(QStringLiteral("&Connect"), this);
    connectButton->setObjectName(QStringLiteral("cmdConnectMachine"));
    connectButton->setToolTip(QStringLiteral("Drive the machine at the address over I++ DME"));
    auto *virtualButton = new QPushButton(QStringLiteral("&Virtual"), this);
    virtualButton->setObjectName(QStringLiteral("cmdVirtualMachine"));
    virtualButton->setToolTip(QStringLiteral("Go back to the virtual machine"));
    m_lblMachineState->setObjectName(QStringLiteral("lblMachineState"));
    m_lblMachineState->setWordWrap(true);
    auto *machineRow = new QHBoxLayout;
    machineRow->addWidget(m_txtMachineAddress, 1);
    machineRow->addWidget(connectButton);
    machineRow->addWidget(virtualButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Machine:"), machineRow);
    form->addRow(QString(), m_lblMachineState);
    form->addRow(QStringLiteral("Probe &noise (mm):"),
                 addNumber("txtProbeNoise", QStringLiteral("standard deviation of each probed point"),
                           QStringLiteral("ProbeNoise")));
    form->addRow(QStringLiteral("Boss &X (mm):"),
                 addNumber("txtPartX", QStringLiteral("centre of the imaginary part's round boss"),
                           QStringLiteral("PartX")));
    form->addRow(QStringLiteral("Boss &Y (mm):"),
                 addNumber("txtPartY", QStringLiteral("centre of the imaginary part's round boss"),
                           QStringLiteral("PartY")));
    form->addRow(QStringLiteral("Boss &diameter (mm):"),
                 addNumber("txtPartDiameter", QStringLiteral("0: no boss"), QStringLiteral("PartDiameter")));
    m_cboProbeType->setObjectName(QStringLiteral("cboProbeType"));
    m_cboProbeType->addItem(QStringLiteral("Touch probe"), 1);
    m_cboProbeType->addItem(QStringLiteral("Analog probe"), 2);
    form->addRow(QStringLiteral("Probe &type:"), m_cboProbeType);
    m_chkInches->setObjectName(QStringLiteral("chkInches"));
    m_chkOnLine->setObjectName(QStringLiteral("chkOnLine"));
    m_lblMachineError->setObjectName(QStringLiteral("lblMachineError"));
    m_lblMachineError->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_chkInches);
    layout->addWidget(m_chkOnLine);
    layout->addWidget(m_lblMachineError);
    layout->addStretch();

    // clicked and activated: only what the person does is handed on, not refresh()'s own changes.
    connect(m_chkInches, &QCheckBox::clicked, this,
            [this](bool on) { setMachine(QStringLiteral("Inches"), on); });
    connect(m_chkOnLine, &QCheckBox::clicked, this,
            [this](bool on) { setMachine(QStringLiteral("OnLine"), on); });
    connect(m_cboProbeType, &QComboBox::activated, this,
            [this](int index) { setMachine(QStringLiteral("ProbeType"), m_cboProbeType->itemData(index)); });
    connect(connectButton, &QPushButton::clicked, this, &MachinePanel::connectMachine);
    connect(m_txtMachineAddress, &QLineEdit::returnPressed, this, &MachinePanel::connectMachine);
    connect(virtualButton, &QPushButton::clicked, this,
            [this] { setMachine(QStringLiteral("Backend"), QStringLiteral("virtual")); });
    connect(m_session, &HostSession::machineBackendChanged, this, &MachinePanel::refresh);
    refresh();
}

QLineEdit *MachinePanel::addNumber(const char *objectName, const QString &tip, const QString &member)
{
    // Each edit is recorded with its member in m_numbers so that refresh() can fill it. Its value
    // is sent only on Enter, as the typed text rather than a number.
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    edit->setToolTip(tip);
    m_numbers.append({edit, member});
    connect(edit, &QLineEdit::returnPressed, this,
            [this, edit, member] { setMachine(member, edit->text()); });
    return edit;
}

void MachinePanel::connectMachine()
{
    // The address is written first. The backend switches only if that write left the error label
    // empty, because setMachine clears the label on success and fills it on failure. For example,
    // a refused address leaves "Address: <reason>" showing and the backend unchanged.
    setMachine(QStringLiteral("Address"), m_txtMachineAddress->text());
    if (m_lblMachineError->text().isEmpty())
        setMachine(QStringLiteral("Backend"), QStringLiteral("ippdme"));
}

void MachinePanel::setMachine(const QString &member, const QVariant &value)
{
    automation::Variant converted;
    // The QVariant's type decides the automation type. Checkboxes give a bool, the combo's item
    // data gives an Int (1 or 2), and everything else, the typed numbers and the address included,
    // is sent as a string.
    if (value.typeId() == QMetaType::Bool)
        converted = automation::Variant(value.toBool());
    else if (value.typeId() == QMetaType::Int)
        converted = automation::Variant(qint32(value.toInt()));
    else
        converted = automation::Variant(value.toString());
    try {
        m_session->setValue(kMachine, member, {}, converted);
        m_lblMachineError->clear();
    } catch (const automation::AutomationError &error) {
        m_lblMachineError->setText(QStringLiteral("%1: %2").arg(member, error.description()));
    }
    // The panel refreshes after either outcome, so a refused value is replaced by what the machine
    // actually holds.
    refresh();
}

void MachinePanel::refresh()
{
    for (const Number &number : std::as_const(m_numbers)) {
        // A field is skipped only while it has focus and unsent edits. Focus alone does not
        // protect it.
        if (number.edit->hasFocus() && number.edit->isModified())
            continue; // the person is typing there
        // Values are formatted with up to 10 significant digits in 'g' form, so 12 shows as "12"
        // and 0.005 as "0.005". Clearing the modified flag afterwards lets the next refresh
        // overwrite the field until the person types in it again.
        number.edit->setText(QString::number(m_session->value(kMachine, number.member).toDouble(), 'g', 10));
        number.edit->setModified(false);
    }
    m_chkInches->setChecked(m_session->value(kMachine, QStringLiteral("Inches")).toBool());
    m_chkOnLine->setChecked(m_session->value(kMachine, QStringLiteral("OnLine")).toBool());
    m_lblMachineState->setText(m_session->value(kMachine, QStringLiteral("BackendState")).toString());
    // The address is reloaded only while its field has no focus, whether or not it was edited.
    if (!m_txtMachineAddress->hasFocus())
        m_txtMachineAddress->setText(m_session->value(kMachine, QStringLiteral("Address")).toString());
    const int type = m_session->value(kMachine, QStringLiteral("ProbeType")).toLong();
    // findData returns -1 for an unknown probe type, and max() turns that into index 0, the touch
    // probe entry.
    m_cboProbeType->setCurrentIndex(std::max(0, m_cboProbeType->findData(type)));
}

} // namespace host
