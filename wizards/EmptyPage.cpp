/*
 * Gives the empty page no control to focus when it is shown.
 */
#include "EmptyPage.h"

QWidget *EmptyPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    return nullptr;
}
