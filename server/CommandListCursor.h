#pragma once

#include <functional>

class QString;
struct CommandRecord;

namespace automation {
class Dispatch;
}

// The cursor over the command list the host keeps in its feature object. Each call moves it and
// delivers the record it lands on.
class CommandListCursor
{
public:
    using FeatureObject = std::function<automation::Dispatch &()>;

    explicit CommandListCursor(FeatureObject featureObject);

    automation::Dispatch &featureObject() const { return m_featureObject(); }

    bool current(CommandRecord &record);
    bool next(CommandRecord &record);
    bool previous(CommandRecord &record);
    void reset();
    // Puts the cursor on the record of the key again; "END" (or a key no longer there) leaves it
    // past the last record.
    void seek(const QString &key);
    // Moves past the last record.
    void moveToEnd();

private:
    bool fetch(const QString &member, CommandRecord &record);

    FeatureObject m_featureObject;
};
