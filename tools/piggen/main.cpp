// Generates the PIG pseudo-language string table from an English one. Every word is turned
// into pig latin, so a screen shown in PIG shows at a glance any text that did not come from
// the string tables. Placeholders ("%0%"), escapes and punctuation are kept.

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

bool isVowel(QChar c)
{
    return QStringLiteral("aeiouAEIOU").contains(c);
}

QString pigWord(const QString &word)
{
    qsizetype split = 0;
    while (split < word.size() && !isVowel(word.at(split)))
        ++split;
    QString result = split == 0 || split == word.size()
                         ? word + QStringLiteral("way")
                         : word.mid(split) + word.left(split) + QStringLiteral("ay");
    if (word.size() > 1 && word == word.toUpper())
        return result.toUpper();
    if (word.at(0).isUpper())
        result = result.at(0).toUpper() + result.mid(1).toLower();
    return result;
}

QString pigText(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("^%[0-9]%"));
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            out += text.mid(i, 2);
            i += 2;
        } else if (c == QLatin1Char('%') && placeholder.match(QStringView(text).mid(i)).hasMatch()) {
            out += text.mid(i, 3);
            i += 3;
        } else if (c.isLetter()) {
            qsizetype end = i;
            while (end < text.size() && text.at(end).isLetter())
                ++end;
            out += pigWord(text.mid(i, end - i));
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tramiq-piggen ENU-table PIG-table\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tramiq-piggen: cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    QStringList outLines;
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || tab < 0)
            outLines << line;
        else
            outLines << line.left(tab + 1) + pigText(line.mid(tab + 1));
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(outLines.join(QLatin1Char('\n')).toUtf8()) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "tramiq-piggen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
