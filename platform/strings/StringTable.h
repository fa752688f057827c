#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace strings {

// One string-table file: lines "<id><TAB><text>" in UTF-8 with \n, \r, \t and \\ escapes; blank
// lines and lines starting with "#" are comments. It stands in for one resource library.
class StringTable
{
public:
    // Reads a table. Returns null when the file cannot be opened. Malformed lines are skipped and
    // described in problems() ("file:line: what"); every readable line is kept.
    static std::shared_ptr<const StringTable> load(const QString &path);

    // Parses the content of a table file; fileName only labels the problems.
    static std::shared_ptr<const StringTable> parse(const QByteArray &content, const QString &fileName);

    bool contains(qint32 id) const { return m_texts.contains(id); }
    QString text(qint32 id) const { return m_texts.value(id); }
    qsizetype size() const { return m_texts.size(); }
    QList<qint32> ids() const;
    const QStringList &problems() const { return m_problems; }
    const QString &fileName() const { return m_fileName; }

    // Escapes a text for a table line (the inverse of reading it).
    static QString escape(const QString &text);

private:
    QString m_fileName;
    QHash<qint32, QString> m_texts;
    QStringList m_problems;
};

} // namespace strings
