#pragma once

#include "ObjectMapper.h"
#include "platform/automation/Dispatch.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QVariant>

namespace bus {

// The wire form of automation values, loss-free both ways (docs/BUS.md): a value is a D-Bus
// variant whose type names the automation type; D-Bus has no Empty or Null, so those are the
// bytes 0 and 1. Object references go through the mapper, for one peer.
class VariantCodec
{
public:
    VariantCodec(ObjectMapper &mapper, QString peer);

    // The value as QtDBus marshals it inside a variant ("v").
    QVariant encode(const automation::Variant &value) const;
    QDBusVariant encodeVariant(const automation::Variant &value) const;
    // A list as "av".
    QVariantList encodeList(const automation::Args &values) const;

    // Reads what QtDBus demarshalled from a "v" or an "av" (or anything a generic client sends:
    // unsigned and 64-bit integers, plain object paths naming the peer's objects, typed arrays).
    // Raises type mismatch (13) for what no automation value can hold.
    automation::Variant decode(const QVariant &value) const;
    automation::Args decodeList(const QVariant &value) const;

private:
    automation::Variant decodeArgument(const QDBusArgument &argument) const;
    automation::Variant decodeInteger(qint64 value) const;
    [[noreturn]] void mismatch(const QString &what) const;

    ObjectMapper &m_mapper;
    QString m_peer;
};

} // namespace bus
