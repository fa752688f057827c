/*
 * Offers one LocalDesk on a D-Bus connection. Each exported slot first checks its caller with
 * callerAllowed, then turns its wire arguments into the desk's own types, calls the desk and
 * writes the answer back into its reference arguments. The desk's transcriptLine and actionFailed
 * are relayed as the bus signals Line and ActionFailed. Nothing can arrive before start exports
 * the object, and the destructor unregisters the path only when start succeeded.
 */
#include "OperatorEndpoint.h"

#include "DeskWire.h"
#include "LocalDesk.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <QDBusError>
#include <QDBusMessage>

namespace host {

OperatorEndpoint::OperatorEndpoint(const QDBusConnection &connection, CallerCheck mayCall, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_mayCall(std::move(mayCall))
    , m_desk(new LocalDesk(this))
{
    connect(m_desk, &OperatorDesk::transcriptLine, this, &OperatorEndpoint::Line);
    connect(m_desk, &OperatorDesk::actionFailed, this, &OperatorEndpoint::ActionFailed);
}

OperatorEndpoint::~OperatorEndpoint()
{
    if (m_exported)
        m_connection.unregisterObject(QLatin1String(DeskWire::kPath));
}

bool OperatorEndpoint::start(QString *error)
{
    // ExportAllSlots makes each public slot a bus method whose non-const reference parameters are
    // its out arguments.
    m_exported =
        m_connection.registerObject(QLatin1String(DeskWire::kPath), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    if (!m_exported)
        *error = QStringLiteral("cannot export %1: %2")
                     .arg(QLatin1String(DeskWire::kPath), m_connection.lastError().message());
    return m_exported;
}

bool OperatorEndpoint::callerAllowed()
{
    // A call made directly in this process, not through the bus, is never checked; a bus call
    // passes only when m_mayCall accepts the sender's unique name.
    if (!calledFromDBus() || m_mayCall(message().service()))
        return true;
    // After sendErrorReply the caller receives this error in place of the slot's normal reply.
    sendErrorReply(QDBusError::AccessDenied,
                   QStringLiteral("%1 may be called only by a connection that owns an agent here")
                       .arg(QLatin1String(DeskWire::kInterface)));
    return false;
}

uint OperatorEndpoint::Attempt(const QString &verb, const QStringList &texts, const QByteArray &kinds,
                               const QDBusVariant &values, bool first, QString &text, bool &absent,
                               QDBusVariant &value)
{
    // The out arguments are set first so that every early return leaves them defined.
    value = DeskWire::encode(automation::Variant());
    absent = false;
    if (!callerAllowed())
        return 0;
    ScriptLine line;
    line.verb = verb;
    try {
        const automation::Variant decoded = DeskWire::decode(values);
        // A values argument that is not an array counts as no arguments, so it matches only a line
        // with empty texts and kinds.
        const automation::Args args = decoded.isArray() ? decoded.toArray() : automation::Args();
        // Example: two texts, two kinds and a one-element values array are refused, since each
        // argument takes its text, kind and value from the same index.
        if (texts.size() != kinds.size() || texts.size() != args.size()) {
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("texts, kinds and values must be as many as the line's arguments"));
            return 0;
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Each kind is one byte of the QByteArray and must lie from Word to Array before the
            // cast to Kind.
            const int kind = kinds.at(i);
            if (kind < int(ScriptArgument::Kind::Word) || kind > int(ScriptArgument::Kind::Array)) {
                sendErrorReply(QDBusError::InvalidArgs,
                               QStringLiteral("unknown kind of argument %1").arg(kind));
                return 0;
            }
            ScriptArgument argument;
            argument.kind = static_cast<ScriptArgument::Kind>(kind);
            argument.text = texts.at(i);
            argument.value = args.at(i);
            line.args << argument;
        }
    } catch (const automation::AutomationError &error) {
        sendErrorReply(QDBusError::InvalidArgs, error.description());
        return 0;
    }
    const DeskAnswer answer = m_desk->attempt(line, first);
    text = answer.text;
    absent = answer.absent;
    value = DeskWire::encode(answer.value);
    return uint(answer.status);
}

bool OperatorEndpoint::State(int &currentPage, bool &modalOpen, QString &modalName,
                             QStringList &visibleWindows, QStringList &waits)
{
    if (!callerAllowed())
        return false;
    const DeskState state = m_desk->state();
    currentPage = state.currentPage;
    modalOpen = state.modalOpen;
    modalName = state.modalName;
    visibleWindows = state.visibleWindows;
    waits = state.waits;
    // The wizard's visibility is the return value; the rest of DeskState goes out through the
    // reference arguments.
    return state.wizardVisible;
}

void OperatorEndpoint::Rescan()
{
    if (callerAllowed())
        m_desk->rescan();
}

void OperatorEndpoint::CancelActions()
{
    if (callerAllowed())
        m_desk->cancelActions();
}

void OperatorEndpoint::CloseModalWindows()
{
    if (callerAllowed())
        m_desk->closeModalWindows();
}

} // namespace host
