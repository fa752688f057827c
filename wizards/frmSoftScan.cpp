/*
 * The soft scan wizard: the shared frame built with the SoftScan variant.
 */
#include "frmSoftScan.h"

frmSoftScan::frmSoftScan(QWidget *parent)
    : WizardFrame(WizardKind::SoftScan, parent)
{}
