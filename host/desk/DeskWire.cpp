/*
 * Converts automation values to and from D-Bus variants for the operator desk through one shared
 * VariantCodec. That codec's object mapper throws on any object reference. The codec and its
 * mapper are function-local statics, built on first use and kept for the life of the program.
 */
#include "DeskWire.h"

#include "bus/VariantCodec.h"

#include "platform/automation/AutomationError.h"

namespace host::DeskWire {

namespace {

// The desk hands no objects across: a reference either way is refused.
class NoObjects : public bus::ObjectMapper
{
public:
    // Both directions throw instead of returning, so an object anywhere inside a value aborts the
    // whole encode or decode with a type mismatch.
    bus::ObjectRef referenceFor(const automation::DispatchPtr &, const QString &) override { refuse(); }
    automation::DispatchPtr objectFor(const bus::ObjectRef &, bool) override { refuse(); }

private:
    [[noreturn]] static void refuse()
    {
        throw automation::AutomationError::standard(automation::ErrTypeMismatch,
                                                    QStringLiteral("org.tramiq.Operator"));
    }
};

bus::VariantCodec &codec()
{
    static NoObjects mapper;
    static bus::VariantCodec instance(mapper, QString());
    return instance;
}

} // namespace

QDBusVariant encode(const automation::Variant &value)
{
    return codec().encodeVariant(value);
}

automation::Variant decode(const QDBusVariant &value)
{
    return codec().decode(value.variant());
}

} // namespace host::DeskWire
