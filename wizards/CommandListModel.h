#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>

// The lines of the motion edit page's command list. A scan can have a hundred thousand lines, so
// the lines are plain values in one vector and a key finds its row through a hash that every
// insertion keeps up to date.
class CommandListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class LineIcon { Blank, Current, Deleted };

    enum Role {
        KeyRole = Qt::UserRole + 1, // the line's key, with its "_" prefix
        TagRole,                    // "", "DELETED" or "END"
        IconKeyRole,                // "Blank", "Current" or "Deleted"
        DeletedLookRole,            // the line is shown as deleted
    };

    struct Line
    {
        QString key;
        QString text;
        QString tag;
        LineIcon icon = LineIcon::Blank;
        bool deletedLook = false;
    };

    explicit CommandListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setColumnTitle(const QString &title);
    // Pictures of the line icons, in the order of LineIcon.
    void setIcons(const std::array<QIcon, 3> &icons);

    void clear();
    // Row of the line with this key (prefix included), or -1.
    int rowOfKey(const QString &key) const { return m_rows.value(key, -1); }
    // Inserts before row, or appends when row is the number of lines. The key must be new.
    void insertLine(int row, Line line);
    void setLineState(int row, LineIcon icon, const QString &tag, bool deletedLook);
    void setIcon(int row, LineIcon icon);
    const Line &line(int row) const { return m_lines.at(row); }
    // The first row whose icon is "Current", or -1.
    int firstCurrentRow() const;

    static QLatin1String iconKey(LineIcon icon);

private:
    void noteIcon(const Line &line);

    QVector<Line> m_lines;
    QHash<QString, int> m_rows;
    // Keys of the lines marked "Current": there is hardly ever more than one, so the marked line
    // is found without a walk through the whole list.
    QSet<QString> m_currentKeys;
    std::array<QIcon, 3> m_icons;
    QString m_columnTitle;
};
