#pragma once

#include "OperatorDesk.h"

#include <functional>
#include <memory>

class QWidget;

namespace host {

class WindowWatcher;

// The operator's desk in this process: finds the controls by objectName the way a person sees
// them (ControlFinder), acts on them with real input events (OperatorActions) and watches the
// windows for the transcript (WindowWatcher). An action is never done inside attempt(): it runs
// on the next turn of the event loop, so that an action that opens a modal window or starts a
// wait does not hold up whoever asked.
class LocalDesk : public OperatorDesk
{
    Q_OBJECT
public:
    explicit LocalDesk(QObject *parent = nullptr);
    ~LocalDesk() override;

    DeskAnswer attempt(const ScriptLine &line, bool first) override;
    DeskState state() override;
    void rescan() override;
    void cancelActions() override;
    void closeModalWindows() override;

private:
    using Action = std::function<void()>;
    using ControlCheck = std::function<QString(QWidget *)>;
    using ControlAction = std::function<void(QWidget *)>;

    // Runs the action on the next turn; a failure of it is reported by actionFailed().
    void actLater(Action action);
    // Acts on the named control once a person could use it and transient() has nothing to say;
    // fatal() names what will never change.
    DeskAnswer useControl(const QString &name, const ControlCheck &fatal, const ControlCheck &transient,
                          ControlAction action);

    DeskAnswer operatorAction(const ScriptLine &line);
    DeskAnswer answer(const ScriptLine &line);
    DeskAnswer save(const ScriptLine &line, bool first);
    DeskAnswer input(const ScriptLine &line);
    DeskAnswer snap(const ScriptLine &line);
    DeskAnswer readControl(const ScriptLine &line);

    WindowWatcher *m_watcher;
    // Actions scheduled before cancelActions() do not run.
    quint64 m_generation = 0;
    // The file dialog of the save line being played, once its name has been given.
    struct SaveState;
    std::unique_ptr<SaveState> m_save;
};

} // namespace host
