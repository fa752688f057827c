/*
 * Reads the host's command list through its feature object: each cursor move calls one
 * by-reference member and, when that returns true, fills a record from the array it delivered.
 * seek and moveToEnd only walk forward with next, seek after a reset.
 */
#include "CommandListCursor.h"

#include "CommandRecord.h"

#include "platform/automation/Dispatch.h"

using automation::Args;
using automation::Variant;

bool CommandRecord::assign(const Variant &value)
{
    if (!value.isArray())
        return false;
    const automation::VariantArray fields = value.toArray();
    // Fewer than three fields leave the record as it was and report failure.
    if (fields.size() < 3)
        return false;
    flags = fields.at(0).toLong();
    text = fields.at(1).toString();
    key = fields.at(2).toString();
    return true;
}

CommandListCursor::CommandListCursor(FeatureObject featureObject)
    : m_featureObject(std::move(featureObject))
{}

bool CommandListCursor::fetch(const QString &member, CommandRecord &record)
{
    Args byRef{Variant()};
    // A false return means there is no record there, and byRef is then not read.
    if (!featureObject().callByRef(member, byRef).toBool())
        return false;
    return record.assign(byRef.value(0));
}

bool CommandListCursor::current(CommandRecord &record)
{
    return fetch(QStringLiteral("GetCurrentRecord"), record);
}

bool CommandListCursor::next(CommandRecord &record)
{
    return fetch(QStringLiteral("GetNextRecord"), record);
}

bool CommandListCursor::previous(CommandRecord &record)
{
    return fetch(QStringLiteral("GetPreviousRecord"), record);
}

void CommandListCursor::reset()
{
    featureObject().call(QStringLiteral("ResetCommandList"));
}

void CommandListCursor::seek(const QString &key)
{
    reset();
    CommandRecord record;
    while (next(record)) {
        if (record.key == key)
            return;
    }
}

void CommandListCursor::moveToEnd()
{
    CommandRecord record;
    while (next(record)) {
    }
}
