/*
 * Converts between the hive trees and the store's text. RegistryFile::read hands the content to a
 * Reader that goes through it line by line, and RegistryFile::write walks each hive and prints its
 * sections. The Reader remembers the section being filled between lines, so each value line lands
 * in the key named by the last section line above it, and readData turns the text after "=" into
 * bytes and a type. For each value the writer picks a form that reads back as the same bytes,
 * escaping quotes the way readQuoted expects. Problems are collected; none of them stops the
 * reading.
 */
#include "RegistryFile.h"

#include "RegistryNode.h"

#include <QStringDecoder>
#include <QtEndian>

#include <optional>
#include <vector>

namespace registry::detail {

namespace {

const QByteArray kHeader = QByteArrayLiteral("REGEDIT4");
const QByteArray kDWordPrefix = QByteArrayLiteral("dword:");
// readData gives a value in this form the same type as quoted text; only its spelling in the file
// differs.
const QByteArray kTextBytesPrefix = QByteArrayLiteral("hex(1):");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

void skipBlanks(const QByteArray &line, qsizetype &pos)
{
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
}

bool startsWithNoCase(const QByteArray &text, const QByteArray &prefix)
{
    // Compares only the first prefix.size() bytes; a text shorter than the prefix never matches.
    return text.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

std::optional<QString> decodeName(const QByteArray &bytes, QString *error)
{
    // Invalid UTF-8 is reported rather than replaced, so a name never changes silently while being
    // read.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString name = decoder(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("name is not valid UTF-8");
        return std::nullopt;
    }
    return name;
}

// Reads a quoted text starting at the opening quote; pos ends after the closing quote.
std::optional<QByteArray> readQuoted(const QByteArray &line, qsizetype &pos, QString *error)
{
    QByteArray text;
    // Skips the opening quote at pos.
    ++pos;
    while (pos < line.size()) {
        const char c = line.at(pos++);
        if (c == '"')
            return text;
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end of the line leaves the text unterminated.
        if (pos >= line.size())
            break;
        const char escaped = line.at(pos++);
        // Only a backslash or a quote may follow a backslash, the two that quoted() escapes;
        // "x\"y" reads back as x"y.
        if (escaped != '\\' && escaped != '"') {
            *error = QStringLiteral("unknown escape \"\\%1\"").arg(QLatin1Char(escaped));
            return std::nullopt;
        }
        text += escaped;
    }
    *error = QStringLiteral("unterminated quote");
    return std::nullopt;
}

std::optional<RegistryValue> readData(const QByteArray &data, QString *error)
{
    RegistryValue value;
    if (data.startsWith('"')) {
        qsizetype pos = 0;
        const std::optional<QByteArray> text = readQuoted(data, pos, error);
        if (!text)
            return std::nullopt;
        skipBlanks(data, pos);
        // Only blanks may follow the closing quote.
        if (pos != data.size()) {
            *error = QStringLiteral("unexpected text after the value");
            return std::nullopt;
        }
        value.data = *text;
        return value;
    }
    if (startsWithNoCase(data, kDWordPrefix)) {
        const QByteArray digits = data.mid(kDWordPrefix.size()).trimmed();
        bool ok = false;
        // At most eight hex digits. Example: dword:0000000a is 10, kept as the bytes 0a 00 00 00,
        // least significant first.
        const quint32 number = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        // Signs are refused explicitly, and so is an empty digit list.
        if (!ok || digits.isEmpty() || digits.startsWith('+') || digits.startsWith('-')) {
            *error = QStringLiteral("bad dword value");
            return std::nullopt;
        }
        value.type = ValueType::DWord;
        value.data.resize(4);
        qToLittleEndian(number, value.data.data());
        return value;
    }
    if (startsWithNoCase(data, kTextBytesPrefix)) {
        const QByteArray list = data.mid(kTextBytesPrefix.size()).trimmed();
        // hex(1): with nothing after it is an empty value.
        if (list.isEmpty())
            return value;
        for (const QByteArray &item : list.split(',')) {
            const QByteArray hex = item.trimmed();
            bool ok = false;
            // Each item must be exactly two hex digits. Example: 41,00 gives the bytes 0x41 and
            // 0x00, while 4 or 041 is refused.
            const uint byte = hex.size() == 2 ? hex.toUInt(&ok, 16) : 0;
            if (!ok) {
                *error = QStringLiteral("bad byte \"%1\" in hex(1) value").arg(QString::fromUtf8(hex));
                return std::nullopt;
            }
            value.data += char(byte);
        }
        return value;
    }
    *error = QStringLiteral("unknown value type");
    return std::nullopt;
}

// Reads one file's lines into the hives; readLine and readSection share m_hasSection and m_section
// between lines.
class Reader
{
public:
    Reader(const QByteArray &content, QString fileName, const QList<RegistryNode *> &hives)
        : m_lines(content.split('\n'))
        , m_fileName(std::move(fileName))
        , m_hives(hives)
    {}

    QStringList run()
    {
        if (!m_lines.isEmpty() && m_lines.first().startsWith("\xEF\xBB\xBF"))
            m_lines.first().remove(0, 3);
        for (QByteArray &line : m_lines) {
            // A carriage return before each line feed is dropped, so files with either line ending
            // read the same.
            if (line.endsWith('\r'))
                line.chop(1);
        }
        qsizetype first = 0;
        while (first < m_lines.size() && m_lines.at(first).trimmed().isEmpty())
            ++first;
        if (first == m_lines.size())
            return m_errors; // an empty file is an empty store
        // When the header is missing, that line is reported and then read like any other, since
        // first is not moved past it.
        if (m_lines.at(first).trimmed() != kHeader)
            problem(first, QStringLiteral("the file does not start with REGEDIT4"));
        else
            ++first;
        for (qsizetype i = first; i < m_lines.size(); ++i)
            readLine(i);
        return m_errors;
    }

private:
    void problem(qsizetype index, const QString &what)
    {
        // index counts from 0; the message counts lines from 1.
        m_errors.append(QStringLiteral("%1:%2: %3").arg(m_fileName).arg(index + 1).arg(what));
    }

    // index is moved past continuation lines so the loop in run() does not read them again;
    // lineIndex keeps the first line for messages.
    void readLine(qsizetype &index)
    {
        const qsizetype lineIndex = index;
        const QByteArray line = m_lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            return;
        if (line.startsWith('[')) {
            readSection(lineIndex, line);
            return;
        }
        QString error;
        qsizetype pos = 0;
        std::optional<QString> name;
        // @ names the key's default value, which is stored under the empty name.
        if (line.startsWith('@')) {
            name = QString();
            ++pos;
        } else if (line.startsWith('"')) {
            const std::optional<QByteArray> bytes = readQuoted(line, pos, &error);
            if (bytes)
                name = decodeName(*bytes, &error);
        } else {
            error = QStringLiteral("not a section or value line");
        }
        if (name) {
            skipBlanks(line, pos);
            // Blanks may stand before the "="; "Name" = dword:1 is read.
            if (pos >= line.size() || line.at(pos) != '=') {
                error = QStringLiteral("\"=\" expected after the value name");
                name.reset();
            }
        }
        if (!name) {
            problem(lineIndex, error);
            return;
        }
        ++pos;
        skipBlanks(line, pos);
        QByteArray data = line.mid(pos);
        // Byte lists may run over several lines, each but the last ending in a backslash.
        if (startsWithNoCase(data, kTextBytesPrefix)) {
            // Each continuation is trimmed and joined without the backslash; at the end of the
            // file a trailing backslash stays in the data and readData reports it as a bad byte.
            while (data.endsWith('\\') && index + 1 < m_lines.size()) {
                data.chop(1);
                data += m_lines.at(++index).trimmed();
            }
        }
        // The data is checked before the section, so a bad value outside any section reports what
        // is wrong with its data.
        std::optional<RegistryValue> value = readData(data, &error);
        if (!value) {
            problem(lineIndex, error);
            return;
        }
        if (!m_hasSection) {
            problem(lineIndex, QStringLiteral("value outside a section"));
            return;
        }
        // Values below a section that could not be read have nowhere to go; the section's own
        // problem has been reported already.
        if (!m_section)
            return;
        value->name = *name;
        // setValue replaces an earlier value whose name matches in any case, so the later line's
        // type and data win while the name keeps its first spelling.
        m_section->setValue(*value);
    }

    void readSection(qsizetype index, const QByteArray &line)
    {
        // Set before any check, so the values below a section that fails go nowhere instead of
        // into the section above it.
        m_hasSection = true;
        m_section = nullptr;
        if (!line.endsWith(']')) {
            problem(index, QStringLiteral("unterminated section name"));
            return;
        }
        QString error;
        // The brackets are cut off: [HKEY_LOCAL_MACHINE\A\B] gives HKEY_LOCAL_MACHINE\A\B.
        const std::optional<QString> path = decodeName(line.mid(1, line.size() - 2), &error);
        if (!path) {
            problem(index, error);
            return;
        }
        // The names are looked at where they stand and only those down to the depth limit are
        // kept: a line of a damaged file may name a million keys.
        QList<QStringView> names; // the hive's, then the keys' down to the limit
        qsizetype depth = 0;
        bool hasEmptyName = false;
        // The first token is the hive; each later token is one level, counted even past the limit
        // so that depth holds the section's full depth.
        for (const QStringView name : QStringView(*path).tokenize(QLatin1Char('\\'))) {
            if (names.isEmpty()) {
                names.append(name);
                continue;
            }
            ++depth;
            // A trailing backslash also gives an empty name here, unlike splitPath in the registry
            // calls.
            hasEmptyName = hasEmptyName || name.isEmpty();
            if (depth <= kMaxKeyDepth)
                names.append(name);
        }
        RegistryNode *node = nullptr;
        for (RegistryNode *hive : m_hives) {
            // Hive names match in any case; the loop keeps the last hive that matches.
            if (hive->name().compare(names.first(), Qt::CaseInsensitive) == 0)
                node = hive;
        }
        if (!node) {
            problem(index, QStringLiteral("unknown hive \"%1\"").arg(names.first()));
            return;
        }
        if (hasEmptyName) {
            problem(index, QStringLiteral("empty key name in \"%1\"").arg(*path));
            return;
        }
        // Existing keys are reused, so a section named twice adds to the same key; new keys are
        // appended in the order the file names them.
        for (qsizetype i = 1; i < names.size(); ++i) {
            const QString name = names.at(i).toString();
            RegistryNode *child = node->child(name);
            node = child ? child : node->addChild(name);
        }
        // The keys down to the limit are named by the file and are read. What lies deeper could
        // not have been created through the registry calls either, so it is a problem like any
        // malformed line, and the store stays read-only.
        if (depth > kMaxKeyDepth) {
            problem(index, QStringLiteral("key nested deeper than %1 levels; the keys below level %1 and "
                                          "the section's values are not read")
                               .arg(kMaxKeyDepth));
            return;
        }
        // Only a section read in full receives the values that follow.
        m_section = node;
    }

    QList<QByteArray> m_lines;
    QString m_fileName;
    QList<RegistryNode *> m_hives;
    QStringList m_errors;
    bool m_hasSection = false;
    // nullptr while the last section line could not be read or lies too deep.
    RegistryNode *m_section = nullptr;
};

QByteArray quoted(const QByteArray &text)
{
    QByteArray result;
    result.reserve(text.size() + 2);
    result += '"';
    for (const char c : text) {
        // Backslash and quote get a backslash before them, the escapes readQuoted reads back.
        if (c == '\\' || c == '"')
            result += '\\';
        result += c;
    }
    result += '"';
    return result;
}

// Text that fits between quotes on one line and reads back as the same bytes.
bool isPlainText(const QByteArray &data)
{
    for (const char c : data) {
        // Control characters other than tab, the line break among them, would not survive inside a
        // quoted line.
        if (uchar(c) < 0x20 && c != '\t')
            return false;
    }
    // Bytes that are not valid UTF-8 change on this round trip and so go out as hex(1).
    return QString::fromUtf8(data).toUtf8() == data;
}

QByteArray dataText(const RegistryValue &value)
{
    // A dword whose data is not exactly four bytes is written as text or bytes instead.
    if (value.type == ValueType::DWord && value.data.size() == 4) {
        const quint32 number = qFromLittleEndian<quint32>(value.data.constData());
        // Always eight digits: 10 goes out as dword:0000000a.
        return kDWordPrefix + QByteArray::number(number, 16).rightJustified(8, '0');
    }
    if (isPlainText(value.data))
        return quoted(value.data);
    // Example: the bytes 41 00 fail the test above through the zero byte and give hex(1):41,00.
    return kTextBytesPrefix + value.data.toHex(',');
}

void writeSection(const RegistryNode &node, const QByteArray &path, QByteArray &out)
{
    out += '[' + path + "]\n";
    for (const RegistryValue &value : node.values()) {
        // The default value, stored under the empty name, is written as @.
        out += value.name.isEmpty() ? QByteArray("@") : quoted(value.name.toUtf8());
        out += '=' + dataText(value) + '\n';
    }
    // A blank line ends each section.
    out += '\n';
}

// Parents before their subkeys, in insertion order. The walk keeps its own list of keys still
// to write, each with its path, instead of recursing: each path is built once from its parent's,
// and the depth of the tree costs no stack.
void writeKeys(const RegistryNode &hive, QByteArray &out)
{
    struct Pending
    {
        const RegistryNode *node;
        QByteArray path;
    };
    std::vector<Pending> pending;
    // The hive's path is just its own name.
    pending.push_back({&hive, hive.name().toUtf8()});
    while (!pending.empty()) {
        const Pending current = std::move(pending.back());
        pending.pop_back();
        const RegistryNode &node = *current.node;
        // A hive without values gets no section, since its subkeys' sections name it anyway. Every
        // other key gets one, even when empty, so empty keys survive a save.
        if (!node.isHive() || !node.values().isEmpty())
            writeSection(node, current.path, out);
        // Pushed last to first, so that the first subkey is written next.
        for (qsizetype i = node.childCount(); i-- > 0;) {
            const RegistryNode *child = node.childAt(i);
            // Each child's path is its parent's path, a backslash and its own name. Example: with
            // children A then B, B is pushed first, A is written next, and A's subkeys come before
            // B.
            pending.push_back({child, current.path + '\\' + child->name().toUtf8()});
        }
    }
}

} // namespace

QStringList RegistryFile::read(const QByteArray &content, const QString &fileName,
                               const QList<RegistryNode *> &hives)
{
    return Reader(content, fileName, hives).run();
}

QByteArray RegistryFile::write(const QList<const RegistryNode *> &hives)
{
    // The header and a blank line come first, then the hives in the order given.
    QByteArray out = kHeader + "\n\n";
    for (const RegistryNode *hive : hives)
        writeKeys(*hive, out);
    return out;
}

} // namespace registry::detail
