#include "FakeMotionEditView.h"

#include "wizards/WizardAgent.h"

void FakeMotionEditView::MEClearList()
{
    calls << QStringLiteral("MEClearList");
    lines.clear();
    m_current.clear();
}

void FakeMotionEditView::MEAddItem(const QString &sKey, const QString &sValue, const QString &vTag,
                                   const std::optional<QString> &vInsertKey)
{
    calls << QStringLiteral("MEAddItem(%1,%2,%3)").arg(sKey, sValue, vTag);
    const QString before = vInsertKey.value_or(m_insertKey);
    const qsizetype at = before.isEmpty() ? -1 : indexOf(before);
    lines.insert(at < 0 ? lines.size() : at, {sKey, sValue, vTag});
}

void FakeMotionEditView::MEDeleteItem(const QString &sKey, bool bDelete)
{
    calls << QStringLiteral("MEDeleteItem(%1,%2)")
                 .arg(sKey, bDelete ? QStringLiteral("true") : QStringLiteral("false"));
    const qsizetype at = indexOf(sKey);
    if (at >= 0)
        lines[at].tag = bDelete ? QStringLiteral("DELETED") : QString();
    selected.clear();
}

void FakeMotionEditView::MESetCurrent(const QString &sKey)
{
    calls << QStringLiteral("MESetCurrent(%1)").arg(sKey);
    m_current = sKey.isEmpty() ? QStringLiteral("END") : sKey;
    selected.clear();
}

void FakeMotionEditView::MEButtonClick(const QString &sKey)
{
    calls << QStringLiteral("MEButtonClick(%1)").arg(sKey);
    if (!sKey.trimmed().isEmpty() && agent)
        agent->MESetCommand(sKey);
}

void FakeMotionEditView::setMECurrentKey(const QString &sValue)
{
    m_current = sValue.isEmpty() ? QStringLiteral("END") : sValue;
}

void FakeMotionEditView::setMEInsertKey(const QString &sValue)
{
    calls << QStringLiteral("MEInsertKey=%1").arg(sValue);
    m_insertKey = sValue;
}

void FakeMotionEditView::setMESolveKey(const QString &sValue)
{
    m_solveKey = sValue;
}

void FakeMotionEditView::setRCUActive(bool value)
{
    calls << (value ? QStringLiteral("RCUActive=true") : QStringLiteral("RCUActive=false"));
    m_rcuActive = value;
}

void FakeMotionEditView::SetListColumnWidth(const QString &longestText)
{
    calls << QStringLiteral("SetListColumnWidth(%1)").arg(longestText);
    columnText = longestText;
}

QStringList FakeMotionEditView::keys() const
{
    QStringList result;
    for (const Line &line : lines)
        result << line.key;
    return result;
}

QString FakeMotionEditView::tagOf(const QString &key) const
{
    const qsizetype at = indexOf(key);
    return at < 0 ? QString() : lines.at(at).tag;
}

qsizetype FakeMotionEditView::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).key == key)
            return i;
    }
    return -1;
}
