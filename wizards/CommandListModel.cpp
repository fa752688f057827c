#include "CommandListModel.h"

#include "MotionEditPageNames.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace names = MotionEditPageNames;

CommandListModel::CommandListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int CommandListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CommandListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return QVariant();
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.text;
    case Qt::DecorationRole:
        return m_icons.at(size_t(line.icon));
    case Qt::FontRole:
        if (line.deletedLook) {
            // Only the strike-out is set, so the rest of the font stays the list's own.
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return QVariant();
    case Qt::ForegroundRole:
        if (line.deletedLook)
            return QBrush(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
        return QVariant();
    case KeyRole:
        return line.key;
    case TagRole:
        return line.tag;
    case IconKeyRole:
        return QString(iconKey(line.icon));
    case DeletedLookRole:
        return line.deletedLook;
    default:
        return QVariant();
    }
}

QVariant CommandListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columnTitle;
    return QAbstractListModel::headerData(section, orientation, role);
}

void CommandListModel::setColumnTitle(const QString &title)
{
    m_columnTitle = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

void CommandListModel::setIcons(const std::array<QIcon, 3> &icons)
{
    m_icons = icons;
    if (!m_lines.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_lines.size()) - 1), {Qt::DecorationRole});
}

void CommandListModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_rows.clear();
    m_currentKeys.clear();
    endResetModel();
}

void CommandListModel::insertLine(int row, Line line)
{
    const int count = int(m_lines.size());
    row = qBound(0, row, count);
    beginInsertRows(QModelIndex(), row, row);
    noteIcon(line);
    m_rows.insert(line.key, row);
    m_lines.insert(row, std::move(line));
    // The lines after the new one have moved down by one.
    for (int i = row + 1; i <= count; ++i)
        m_rows[m_lines.at(i).key] = i;
    endInsertRows();
}

void CommandListModel::setLineState(int row, LineIcon icon, const QString &tag, bool deletedLook)
{
    Line &line = m_lines[row];
    m_currentKeys.remove(line.key);
    line.icon = icon;
    line.tag = tag;
    line.deletedLook = deletedLook;
    noteIcon(line);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void CommandListModel::setIcon(int row, LineIcon icon)
{
    Line &line = m_lines[row];
    m_currentKeys.remove(line.key);
    line.icon = icon;
    noteIcon(line);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole, IconKeyRole});
}

int CommandListModel::firstCurrentRow() const
{
    int first = -1;
    for (const QString &key : m_currentKeys) {
        const int row = rowOfKey(key);
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    return first;
}

QLatin1String CommandListModel::iconKey(LineIcon icon)
{
    switch (icon) {
    case LineIcon::Current:
        return names::iconCurrent;
    case LineIcon::Deleted:
        return names::iconDeleted;
    case LineIcon::Blank:
        break;
    }
    return names::iconBlank;
}

void CommandListModel::noteIcon(const Line &line)
{
    if (line.icon == LineIcon::Current)
        m_currentKeys.insert(line.key);
}
