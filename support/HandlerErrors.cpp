/*
 * Shows the information message for an automation error caught by Run. The style picks the
 * message's wording and its title.
 */
#include "HandlerErrors.h"

#include "modMessageBox.h"
#include "modStringRes.h"

namespace HandlerErrors {

namespace {

QString messageText(const automation::AutomationError &error, Text text)
{
    switch (text) {
    case Text::Numbered:
        // An error numbered 5001 is shown as "5001 - " followed by its description; the compact
        // form drops the spaces and gives "5001-".
        return QString::number(error.number()) + QStringLiteral(" - ") + error.description();
    case Text::NumberedCompact:
        return QString::number(error.number()) + QLatin1Char('-') + error.description();
    case Text::Description:
        break;
    }
    return error.description();
}

} // namespace

void Report(const automation::AutomationError &error, const Style &style)
{
    const QString title = style.titleId != 0 ? modStringRes::LoadText(style.titleId) : error.source();
    modMessageBox::ShowMessageBox(messageText(error, style.text), modMessageBox::Information, title);
}

} // namespace HandlerErrors
