/*
 * Serves an operator desk over D-Bus as a virtual object at DeskWire::kPath. handleMessage first
 * asks m_mayCall about the sender, then picks a method by member name and exact signature and
 * sends the reply itself. Attempt turns the wire arguments into a ScriptLine for the LocalDesk,
 * and the desk's transcript and failure signals are sent out as the Line and ActionFailed D-Bus
 * signals. start must be called to export the object, and the destructor unregisters it only when
 * that export succeeded.
 */
#include "OperatorEndpoint.h"

#include "host/desk/DeskWire.h"
#include "host/desk/LocalDesk.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

namespace host {

namespace {

// These arguments must match the signatures checked in handleMessage. For example, Attempt's
// inputs s, as, ay, v and b join into "sasayvb".
const char kIntrospection[] = R"(  <interface name="org.tramiq.Operator">
    <method name="Attempt">
      <arg name="verb" type="s" direction="in"/>
      <arg name="texts" type="as" direction="in"/>
      <arg name="kinds" type="ay" direction="in"/>
      <arg name="values" type="v" direction="in"/>
      <arg name="first" type="b" direction="in"/>
      <arg name="status" type="u" direction="out"/>
      <arg name="text" type="s" direction="out"/>
      <arg name="absent" type="b" direction="out"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="State">
      <arg name="wizardVisible" type="b" direction="out"/>
      <arg name="currentPage" type="i" direction="out"/>
      <arg name="modalOpen" type="b" direction="out"/>
      <arg name="modalName" type="s" direction="out"/>
      <arg name="visibleWindows" type="as" direction="out"/>
      <arg name="waits" type="as" direction="out"/>
      <arg name="actionsPending" type="i" direction="out"/>
      <arg name="busy" type="b" direction="out"/>
    </method>
    <method name="Rescan"/>
    <method name="CancelActions"/>
    <method name="CloseModalWindows"/>
    <signal name="Line">
      <arg name="line" type="s"/>
    </signal>
    <signal name="ActionFailed">
      <arg name="message" type="s"/>
    </signal>
  </interface>
)";

QDBusMessage invalid(const QDBusMessage &call, const QString &why)
{
    return call.createErrorReply(QDBusError::InvalidArgs, why);
}

} // namespace

// The LocalDesk is a child of the endpoint, so it lives exactly as long as the endpoint.
OperatorEndpoint::OperatorEndpoint(const QDBusConnection &connection, CallerCheck mayCall, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_connection(connection)
    , m_mayCall(std::move(mayCall))
    , m_desk(new LocalDesk(this))
{
    connect(m_desk, &OperatorDesk::transcriptLine, this,
            [this](const QString &line) { emitSignal("Line", line); });
    connect(m_desk, &OperatorDesk::actionFailed, this,
            [this](const QString &message) { emitSignal("ActionFailed", message); });
}

OperatorEndpoint::~OperatorEndpoint()
{
    // An endpoint whose export failed leaves the path alone.
    if (m_exported)
        m_connection.unregisterObject(QLatin1String(DeskWire::kPath));
}

bool OperatorEndpoint::start(QString *error)
{
    // error must point to a string, because it is written when the export fails.
    m_exported =
        m_connection.registerVirtualObject(QLatin1String(DeskWire::kPath), this, QDBusConnection::SingleNode);
    if (!m_exported)
        *error = QStringLiteral("cannot export %1: %2")
                     .arg(QLatin1String(DeskWire::kPath), m_connection.lastError().message());
    return m_exported;
}

QString OperatorEndpoint::introspect(const QString &) const
{
    // SingleNode export means only this path is served, so the path argument is not needed.
    return QString::fromLatin1(kIntrospection);
}

void OperatorEndpoint::emitSignal(const char *name, const QString &text)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(DeskWire::kPath), QLatin1String(DeskWire::kInterface), QLatin1String(name));
    signal << text;
    m_connection.send(signal);
}

// Non-call messages and other interfaces return false, so QtDBus answers them, introspection
// included. A caller refused by m_mayCall gets AccessDenied, and true marks the message as
// handled.
bool OperatorEndpoint::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.interface() != QLatin1String(DeskWire::kInterface))
        return false; // introspection is QtDBus' to answer
    QDBusConnection replyTo = connection;
    if (!m_mayCall(message.service())) {
        replyTo.send(message.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("%1 may be called only by a connection that owns an agent here")
                .arg(QLatin1String(DeskWire::kInterface))));
        return true;
    }
    const QString member = message.member();
    const QString signature = message.signature();
    QDBusMessage reply;
    // Signatures must match exactly. A known method called with other arguments gets the
    // UnknownMethod error below.
    if (member == QLatin1String("Attempt") && signature == QLatin1String("sasayvb")) {
        reply = attempt(message);
    } else if (member == QLatin1String("State") && signature.isEmpty()) {
        reply = state(message);
    } else if (signature.isEmpty() &&
               (member == QLatin1String("Rescan") || member == QLatin1String("CancelActions") ||
                member == QLatin1String("CloseModalWindows"))) {
        if (member == QLatin1String("Rescan"))
            m_desk->rescan();
        else if (member == QLatin1String("CancelActions"))
            m_desk->cancelActions();
        else
            m_desk->closeModalWindows();
        reply = message.createReply();
    } else {
        reply = message.createErrorReply(QDBusError::UnknownMethod,
                                         QStringLiteral("No method %1 with signature \"%2\" in %3")
                                             .arg(member, signature, QLatin1String(DeskWire::kInterface)));
    }
    replyTo.send(reply);
    return true;
}

QDBusMessage OperatorEndpoint::attempt(const QDBusMessage &call)
{
    // Arguments are read by position in the order of the "sasayvb" signature checked before this
    // call.
    const QList<QVariant> in = call.arguments();
    const QStringList texts = in.at(1).toStringList();
    const QByteArray kinds = in.at(2).toByteArray();
    ScriptLine line;
    line.verb = in.at(0).toString();
    try {
        const automation::Variant decoded = DeskWire::decode(in.at(3).value<QDBusVariant>());
        // A value that is not an array gives no arguments. It then passes the check below only
        // when texts and kinds are empty too.
        const automation::Args args = decoded.isArray() ? decoded.toArray() : automation::Args();
        // The three lists run in parallel. For example, two texts, two kinds and a two-element
        // array give two ScriptArguments.
        if (texts.size() != kinds.size() || texts.size() != args.size())
            return invalid(call,
                           QStringLiteral("texts, kinds and values must be as many as the line's arguments"));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const int kind = kinds.at(i);
            // Only kind bytes from Word through Array are accepted, so each byte maps onto a
            // ScriptArgument::Kind.
            if (kind < int(ScriptArgument::Kind::Word) || kind > int(ScriptArgument::Kind::Array))
                return invalid(call, QStringLiteral("unknown kind of argument %1").arg(kind));
            ScriptArgument argument;
            argument.kind = static_cast<ScriptArgument::Kind>(kind);
            argument.text = texts.at(i);
            argument.value = args.at(i);
            line.args << argument;
        }
    } catch (const automation::AutomationError &error) {
        // A value that DeskWire cannot decode throws, and the caller gets InvalidArgs with the
        // decoder's description.
        return invalid(call, error.description());
    }
    // The fifth argument, "first", is passed to the desk as a flag.
    const DeskAnswer answer = m_desk->attempt(line, in.at(4).toBool());
    QDBusMessage reply = call.createReply();
    // The outputs go in the order that the introspection lists for Attempt: status, text, absent,
    // value.
    reply << uint(answer.status) << answer.text << answer.absent
          << QVariant::fromValue(DeskWire::encode(answer.value));
    return reply;
}

QDBusMessage OperatorEndpoint::state(const QDBusMessage &call)
{
    const DeskState state = m_desk->state();
    QDBusMessage reply = call.createReply();
    // The fields follow the order that the introspection lists for State's outputs.
    reply << state.wizardVisible << state.currentPage << state.modalOpen << state.modalName
          << state.visibleWindows << state.waits << state.actionsPending << state.busy;
    return reply;
}

} // namespace host
