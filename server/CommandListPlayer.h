#pragma once

#include "CommandListCursor.h"

#include <QString>

#include <functional>
#include <optional>

class CommandChannel;
class CommandListForm;
class MotionEditView;
struct AgentVariant;
struct CommandRecord;
struct RunState;

// The requests of the motion edit page's buttons (PendingEditCommand).
namespace EditRequest {
inline constexpr qint32 Start = 1;
inline constexpr qint32 Pause = 2;
inline constexpr qint32 Step = 4;
inline constexpr qint32 Restart = 8;
inline constexpr qint32 Delete = 16;
inline constexpr qint32 Undelete = 32;
inline constexpr qint32 StepBack = 64;
inline constexpr qint32 Record = 128;
inline constexpr qint32 Insert = 256;
inline constexpr qint32 Stop = 512;
} // namespace EditRequest

// Replays the host's command list on the machine and mirrors it in the motion edit page: the run
// to the end, single steps, stepping back, recording and editing. It reaches the agent only
// through the command channel, the form and the run state they share, so it can be driven and
// tested without the rest of the agent.
class CommandListPlayer
{
public:
    struct Links
    {
        const AgentVariant &variant;
        CommandChannel &channel;
        CommandListForm &form;
        RunState &run;
        CommandListCursor &cursor;
        // The Insert button's dialog, inserting before the record of the key it is given.
        std::function<void(const QString &insertKey)> openInsertDialog;
    };

    explicit CommandListPlayer(Links links);

    // Puts the list onto the motion edit page.
    void loadList();
    // Sends every live command of the list without stopping (no motion edit page).
    void sendWholeList();
    // Sends what comes before the first step point and makes it current.
    void rewind();
    // Carries out the pending motion edit request and clears it.
    void runEditRequest();
    // Inserts a record before the record of sKey (the end when empty) and shows it.
    void insertRecord(const QString &sKey, const QString &sCmd, qint16 iType);
    // The form's motion edit page; raises ErrObjectNotSet when there is none.
    MotionEditView &motionEdit();

private:
    void restart();
    void step();
    bool sendUpToNextStepPoint();
    void start();
    void stopRun();
    void stopAfterHostAbort();
    bool pointsLimitReached(const CommandRecord &record);
    void lowerPointsCount(const CommandRecord &record);

    // Moving back, recording and editing (CommandListPlayerMoves.cpp).
    void stepBack();
    void retreat();
    void record();
    bool recordInterrupted();
    void deleteSelected();
    void undeleteSelected();
    void markSelected(bool bDelete);
    void openInsertDialog();
    bool moveClearOf(const CommandRecord &record);
    std::optional<QString> targetMove(const QString &key);
    bool moveRefused(qint32 what, const QString &value);
    bool recordTargetHere(const QString &key);
    void sendMotionUnit(const CommandRecord &record);

    void send(const QString &command);
    double answer(const char *member);

    Links m_links;
    QString m_longestCommandText;
    qint32 m_pointsCount = 0;         // probe points run since the list was rewound
    bool m_pointsNoticeShown = false; // the operator was told the points needed are reached
};
