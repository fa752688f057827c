#pragma once

#include "wizards/MotionEditView.h"

#include <QList>
#include <QStringList>

class WizardAgent;

// The motion edit page without widgets: keeps the lines, keys and flags the agent sets, records
// every call, and hands button presses to the agent as the real page does.
class FakeMotionEditView : public MotionEditView
{
public:
    struct Line
    {
        QString key;
        QString text;
        QString tag;
    };

    void MEClearList() override;
    void MEAddItem(const QString &sKey, const QString &sValue, const QString &vTag = QString(),
                   const std::optional<QString> &vInsertKey = std::nullopt) override;
    void MEDeleteItem(const QString &sKey, bool bDelete) override;
    void MESetCurrent(const QString &sKey) override;
    void MEButtonClick(const QString &sKey) override;

    QString MECurrentKey() const override { return m_current; }
    void setMECurrentKey(const QString &sValue) override;
    bool MEEnd() const override { return m_current == QLatin1String("END"); }
    QString MEInsertKey() const override { return m_insertKey; }
    void setMEInsertKey(const QString &sValue) override;
    QString MESolveKey() const override { return m_solveKey; }
    void setMESolveKey(const QString &sValue) override;
    QString MESelectedKey() const override { return selected.isEmpty() ? m_current : selected; }
    bool RCUActive() const override { return m_rcuActive; }
    void setRCUActive(bool value) override;
    void SetListColumnWidth(const QString &longestText) override;

    QStringList keys() const;
    QString tagOf(const QString &key) const;

    WizardAgent *agent = nullptr;
    QList<Line> lines;
    QString selected; // the line the operator selected; empty: none
    QString columnText;
    QStringList calls;

private:
    qsizetype indexOf(const QString &key) const;

    QString m_current;
    QString m_insertKey;
    QString m_solveKey;
    bool m_rcuActive = false;
};
