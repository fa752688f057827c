/*
 * Builds the refusal shown when a box's value is not above zero, naming the box by its caption.
 */
#include "NextVerdict.h"

#include "support/modStringRes.h"

namespace {

constexpr qint32 MustBeAboveZero = 124292;

// A caption as it reads inside a sentence: "&Speed:" is "Speed".
QString captionInSentence(QString caption)
{
    // A doubled ampersand shows as one literal &, so it is parked on a control character while the
    // accelerator marks are removed: "Feed && &Speed:" becomes "Feed & Speed".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    caption = caption.trimmed();
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

NextVerdict NextVerdict::notAboveZero(const QString &caption)
{
    return refuse(modStringRes::FormatText(MustBeAboveZero, captionInSentence(caption)));
}
