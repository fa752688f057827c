/*
 * Shows an automation error as an information message with its number and description, titled by
 * its source.
 */
#include "HandlerErrors.h"

#include "support/modMessageBox.h"

namespace HandlerErrors {

void Report(const automation::AutomationError &error)
{
    modMessageBox::ShowMessageBox(QStringLiteral("%1 - %2").arg(error.number()).arg(error.description()),
                                  modMessageBox::Information, error.source());
}

} // namespace HandlerErrors
