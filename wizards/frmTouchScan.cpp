/*
 * The touch scan wizard: the shared frame built with the TouchScan variant.
 */
#include "frmTouchScan.h"

frmTouchScan::frmTouchScan(QWidget *parent)
    : WizardFrame(WizardKind::TouchScan, parent)
{}
