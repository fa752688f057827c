/*
 * Converts automation values to the QVariants that QtDBus marshals inside a "v", and converts back
 * whatever QtDBus demarshalled. encode switches on the automation type: Empty and Null become tag
 * bytes, objects become references through the mapper for m_peer, and arrays recurse through
 * encodeList. decode dispatches on the QVariant's meta type. It unwraps QDBusVariant and
 * QDBusArgument recursively, resolves references and plain object paths through the mapper, and
 * narrows integers to 32 bits where they fit, otherwise to double. Anything left over raises a
 * type-mismatch AutomationError through mismatch.
 */
#include "VariantCodec.h"

#include "BusErrors.h"

#include <QDBusObjectPath>
#include <QDBusSignature>

#include <limits>

using automation::Args;
using automation::Variant;
using automation::VariantArray;

namespace bus {

namespace {

// The bytes that stand for Empty and Null; decode refuses any other byte, so a byte never arrives
// as a number.
constexpr uchar kEmptyTag = 0;
constexpr uchar kNullTag = 1;

} // namespace

VariantCodec::VariantCodec(ObjectMapper &mapper, QString peer)
    : m_mapper(mapper)
    , m_peer(std::move(peer))
{}

QVariant VariantCodec::encode(const Variant &value) const
{
    switch (value.type()) {
    case Variant::Type::Empty:
        return QVariant::fromValue(kEmptyTag);
    case Variant::Type::Null:
        return QVariant::fromValue(kNullTag);
    case Variant::Type::Boolean:
        return QVariant(value.toBool());
    case Variant::Type::Integer:
        return QVariant::fromValue(value.toInteger());
    case Variant::Type::Long:
        return QVariant::fromValue(value.toLong());
    case Variant::Type::Double:
        return QVariant(value.toDouble());
    case Variant::Type::String:
        return QVariant(value.toString());
    case Variant::Type::Object: {
        const automation::DispatchPtr object = value.toObject();
        // A null object goes out as ObjectRef::nothing() without touching the mapper, and decode
        // turns that back into a null DispatchPtr.
        return QVariant::fromValue(object ? m_mapper.referenceFor(object, m_peer) : ObjectRef::nothing());
    }
    case Variant::Type::Array:
        return encodeList(value.toArray());
    }
    // Reached only for a type value outside the enum, which then travels as Empty.
    return QVariant::fromValue(kEmptyTag);
}

QDBusVariant VariantCodec::encodeVariant(const Variant &value) const
{
    return QDBusVariant(encode(value));
}

QVariantList VariantCodec::encodeList(const Args &values) const
{
    QVariantList list;
    list.reserve(values.size());
    for (const Variant &value : values)
        list.append(encode(value));
    return list;
}

Variant VariantCodec::decode(const QVariant &value) const
{
    const int type = value.metaType().id();
    // A variant nested in a variant is unwrapped by recursion until a concrete type shows.
    if (type == qMetaTypeId<QDBusVariant>())
        return decode(value.value<QDBusVariant>().variant());
    if (type == qMetaTypeId<QDBusArgument>())
        return decodeArgument(value.value<QDBusArgument>());
    if (type == qMetaTypeId<ObjectRef>()) {
        const ObjectRef ref = value.value<ObjectRef>();
        return Variant(ref.isNothing() ? automation::DispatchPtr() : m_mapper.objectFor(ref, true));
    }
    if (type == qMetaTypeId<QDBusObjectPath>())
        return Variant(m_mapper.objectFor({m_peer, value.value<QDBusObjectPath>()}, false));
    switch (type) {
    case QMetaType::UChar: {
        const uchar tag = value.value<uchar>();
        if (tag == kEmptyTag)
            return Variant();
        if (tag == kNullTag)
            return Variant::null();
        // mismatch never returns, so this case does not fall through into Bool.
        mismatch(QStringLiteral("the byte %1").arg(tag));
    }
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Short:
        return Variant(value.value<qint16>());
    case QMetaType::Int:
        return Variant(value.value<qint32>());
    case QMetaType::UShort:
        // Every quint16 fits in qint32, so no range check is needed; a UInt can exceed it and goes
        // through decodeInteger.
        return Variant(qint32(value.value<quint16>()));
    case QMetaType::UInt:
        return decodeInteger(qint64(value.value<quint32>()));
    case QMetaType::LongLong:
        return decodeInteger(value.value<qint64>());
    case QMetaType::ULongLong: {
        // Compared as unsigned rather than passed to decodeInteger, because a cast to qint64 would
        // turn values above 2^63 negative; 2147483648 here becomes the double 2147483648.0.
        const quint64 v = value.value<quint64>();
        return v > quint64(std::numeric_limits<qint32>::max()) ? Variant(double(v)) : Variant(qint32(v));
    }
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QString:
        return Variant(value.toString());
    case QMetaType::QStringList: {
        VariantArray items;
        for (const QString &text : value.toStringList())
            items.append(Variant(text));
        return Variant(items);
    }
    case QMetaType::QVariantList: {
        VariantArray items;
        for (const QVariant &item : value.toList())
            items.append(decode(item));
        return Variant(items);
    }
    default:
        break;
    }
    mismatch(QString::fromLatin1(value.metaType().name()));
}

Args VariantCodec::decodeList(const QVariant &value) const
{
    const Variant list = decode(value);
    // A scalar is refused, while an empty array yields empty Args.
    if (!list.isArray())
        mismatch(QStringLiteral("a single value where a list belongs"));
    return list.toArray();
}

Variant VariantCodec::decodeArgument(const QDBusArgument &argument) const
{
    switch (argument.currentType()) {
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        argument >> inner;
        return decode(inner.variant());
    }
    case QDBusArgument::BasicType:
        return decode(argument.asVariant());
    case QDBusArgument::ArrayType: {
        // Ends the array on every way out: a refused element must not leave QtDBus' reader of
        // the array behind.
        struct ArrayReader
        {
            const QDBusArgument &argument;
            explicit ArrayReader(const QDBusArgument &a)
                : argument(a)
            {
                argument.beginArray();
            }
            ~ArrayReader() { argument.endArray(); }
        } reader(argument);
        VariantArray items;
        // Each element is read by a recursive call on the same argument, which advances it, so
        // nested arrays stay in step with the reader.
        while (!argument.atEnd())
            items.append(decodeArgument(argument));
        return Variant(items);
    }
    case QDBusArgument::StructureType:
        // Only the "(so)" structure is taken as an object reference; any other structure falls
        // through to mismatch, which names its signature.
        if (argument.currentSignature() == QLatin1String("(so)")) {
            ObjectRef ref;
            argument >> ref;
            return Variant(ref.isNothing() ? automation::DispatchPtr() : m_mapper.objectFor(ref, true));
        }
        break;
    default:
        break;
    }
    mismatch(QStringLiteral("the D-Bus type \"%1\"").arg(argument.currentSignature()));
}

Variant VariantCodec::decodeInteger(qint64 value) const
{
    // Values outside the qint32 range become double: -2147483649 gives -2147483649.0, while 5
    // stays the qint32 5.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return Variant(double(value));
    return Variant(qint32(value));
}

void VariantCodec::mismatch(const QString &what) const
{
    // Raised under the dispatch interface name, so the caller sees the same error whichever decode
    // path refused the value.
    throw automation::AutomationError(
        automation::ErrTypeMismatch, QLatin1String(kDispatchInterface),
        QStringLiteral("Type mismatch: no automation value holds %1").arg(what));
}

} // namespace bus
