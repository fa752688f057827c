// The scripted operator's expectations: what a script checks of the controls, the host, the
// transcript and the files.

#include "ScriptRunner.h"

#include "ScriptParser.h"

#include "host/desk/ControlProperties.h"
#include "host/desk/OperatorDesk.h"

#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "platform/automation/AutomationError.h"
#include "platform/profile/PrivateProfile.h"

#include <QFile>

#include <cmath>

namespace host {

using automation::AutomationError;
using automation::Variant;

void ScriptRunner::expect(const ScriptLine &line)
{
    const ScriptArgument &what = line.args.at(0);
    if (what.isWord("transcript")) {
        const QString expected = expand(line.args.at(1).text);
        expectCount(line, 2, m_session->transcript()->lines().count(expected),
                    QStringLiteral("the transcript"), expected);
    } else if (what.isWord("file")) {
        expectFile(line);
    } else if (what.isWord("host")) {
        const Variant actual = targetValue(line.args.at(1).text);
        const Variant &expected = line.args.at(2).value;
        if (line.args.size() == 5) {
            const double tolerance = line.args.at(4).value.toDouble();
            if (!actual.isNumeric() || !(std::abs(actual.toDouble() - expected.toDouble()) <= tolerance))
                failLine(QStringLiteral("%1 is %2, expected %3 within %4")
                             .arg(line.args.at(1).text, Transcript::format(actual),
                                  Transcript::format(expected), line.args.at(4).text));
        } else if (!ControlProperties::equal(actual, expected)) {
            failLine(
                QStringLiteral("%1 is %2, expected %3")
                    .arg(line.args.at(1).text, Transcript::format(actual), Transcript::format(expected)));
        }
    } else if (what.isWord("path")) {
        const Variant actual = targetValue(line.args.at(1).text);
        const QString expected = workspacePath(line.args.at(2).text);
        if (!actual.isString() || actual.toString() != expected)
            failLine(QStringLiteral("%1 is %2, expected %3")
                         .arg(line.args.at(1).text, Transcript::format(actual),
                              Transcript::format(Variant(expected))));
    } else if (what.isWord("ini")) {
        const QString actual = profile::readString(programInformationFile(), line.args.at(1).text,
                                                   line.args.at(2).text, QString(), 65535);
        const QString expected = valueText(line.args.at(3).value);
        if (actual != expected)
            failLine(QStringLiteral("[%1] %2 is %3, expected %4")
                         .arg(line.args.at(1).text, line.args.at(2).text, Transcript::format(Variant(actual)),
                              Transcript::format(Variant(expected))));
    } else {
        expectControl(line);
    }
    advance();
}

Variant ScriptRunner::targetValue(const QString &targetText)
{
    ScriptParser::Target target;
    QString problem;
    if (!ScriptParser::parseTarget(targetText, &target, &problem))
        failLine(problem);
    try {
        return m_session->value(target.object, target.member, target.indices);
    } catch (const AutomationError &error) {
        failLine(QStringLiteral("cannot read %1: %2").arg(targetText, OperatorDesk::describeError(error)));
    }
    return Variant();
}

void ScriptRunner::expectCount(const ScriptLine &line, qsizetype countIndex, qsizetype found,
                               const QString &what, const QString &text)
{
    const QString expected = Transcript::format(Variant(text));
    if (line.args.size() > countIndex) {
        const qint32 wanted = line.args.at(countIndex).value.toLong();
        if (found != wanted)
            failLine(QStringLiteral("%1 holds %2 %3 times, expected %4")
                         .arg(what, expected)
                         .arg(found)
                         .arg(wanted));
    } else if (found == 0) {
        failLine(QStringLiteral("%1 does not hold %2").arg(what, expected));
    }
}

void ScriptRunner::expectFile(const ScriptLine &line)
{
    const QString path = workspacePath(expand(line.args.at(1).text));
    const QString expected = expand(line.args.at(2).text);
    QFile file(path);
    qsizetype found = 0;
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &text : lines) {
            if (QString::fromUtf8(text.endsWith('\r') ? text.chopped(1) : text) == expected)
                ++found;
        }
    } else if (line.args.size() < 4 || line.args.at(3).value.toLong() != 0) {
        // A file that is not there holds no line; only a count of 0 accepts that.
        failLine(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    expectCount(line, 3, found, path, expected);
}

void ScriptRunner::expectControl(const ScriptLine &line)
{
    const QString name = line.args.at(0).text;
    const QString property = line.args.at(1).text;
    const Variant &expected = line.args.at(2).value;
    const Variant actual = check(line);
    if (!ControlProperties::equal(actual, expected))
        failLine(QStringLiteral("%1 %2 is %3, expected %4")
                     .arg(name, property, Transcript::format(actual), Transcript::format(expected)));
}

} // namespace host
