#pragma once

#include "MotionEditView.h"
#include "WizardPage.h"

#include <QElapsedTimer>

#include <array>

class CommandListModel;
class QAction;
class QLabel;
class QModelIndex;
class QTimer;
class QToolBar;
class QTreeView;
struct MotionEditVariant;

// The page on which the operator runs the generated command list: the list with its current
// line, and the buttons that ask the agent to start, step, record, insert or delete. The agent
// walks the records and sends the commands; the page shows what it did and hands every button
// press to the agent.
class MotionEditPage : public WizardPage, public MotionEditView
{
    Q_OBJECT

public:
    MotionEditPage(WizardPageHost &host, int pageIndex, QWidget *parent);
    ~MotionEditPage() override;

    // WizardPage
    void formLoaded() override;
    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;
    void loadToolbarImages() override;

    // MotionEditView
    void MEClearList() override;
    void MEAddItem(const QString &sKey, const QString &sValue, const QString &vTag = QString(),
                   const std::optional<QString> &vInsertKey = std::nullopt) override;
    void MEDeleteItem(const QString &sKey, bool bDelete) override;
    void MESetCurrent(const QString &sKey) override;
    void MEButtonClick(const QString &sKey) override;
    QString MECurrentKey() const override { return m_currentKey; }
    void setMECurrentKey(const QString &sValue) override;
    bool MEEnd() const override;
    QString MEInsertKey() const override { return m_insertKey; }
    void setMEInsertKey(const QString &sValue) override { m_insertKey = sValue; }
    QString MESolveKey() const override { return m_solveKey; }
    void setMESolveKey(const QString &sValue) override { m_solveKey = sValue; }
    QString MESelectedKey() const override;
    bool RCUActive() const override { return m_rcuActive; }
    void setRCUActive(bool value) override { m_rcuActive = value; }
    void SetListColumnWidth(const QString &longestText) override;

    QTreeView *lvwCommands() const { return m_lvwCommands; }
    // The key of the last button handled, exactly as given.
    QString LastButtonKey() const { return m_lastButtonKey; }
    bool HistoryLocked() const { return m_historyLocked; }

private:
    enum Button {
        Restart,
        StepBack,
        Start,
        Step,
        Pause,
        Stop,
        Record,
        Insert,
        Delete,
        Undelete,
        ButtonCount
    };

    void createToolbar();
    void lvwCommandsClicked(const QModelIndex &index);
    // 1-based position of the line of a key, -1 for an empty key.
    int MEIndexOfKey(const QString &key) const;
    // Row of the line of a key; a key that names no line is an error of the caller.
    int rowOfKey(const QString &key) const;
    void setButtonsForPosition(int position, int count);
    void enable(Button button, bool enabled);
    bool machineOnline();
    void clearSelection();
    QString errorSource() const;
    // Brings the current line into view, at most once per follow interval while a run moves it.
    // Takes the "Current" mark off the line that has it.
    void ClearCurrentMark();
    void followCurrentLine();
    void showCurrentLine();

    const MotionEditVariant &m_variant;
    QLabel *m_lblHeading = nullptr;
    QToolBar *m_tlbMotionEdit = nullptr;
    std::array<QAction *, ButtonCount> m_buttons{};
    QTreeView *m_lvwCommands = nullptr;
    CommandListModel *m_model = nullptr;
    QTimer *m_followTimer = nullptr;
    QElapsedTimer m_lastFollow;

    QString m_currentKey;
    // Row of the line last marked "Current", or -1.
    int m_markedRow = -1;
    QString m_insertKey;
    QString m_solveKey;
    QString m_lastButtonKey;
    bool m_historyLocked = false;
    bool m_rcuActive = false;
    bool m_toolbarImagesPending = true;
};
