/*
 * Gives each toolbar button Tab focus so the keyboard can reach it.
 */
#include "ToolbarFocus.h"

#include <QAction>
#include <QToolBar>

void makeToolbarTabReachable(QToolBar *toolbar)
{
    for (QAction *action : toolbar->actions()) {
        if (QWidget *button = toolbar->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
    }
}
