#pragma once

class MotionEditView;
class QString;

// The wizard form as the command-list player sees it: it is disabled while a motion runs, brought
// back to the front after one, and shows the list on its motion edit page.
class CommandListForm
{
public:
    virtual ~CommandListForm() = default;

    // Raises ErrObjectNotSet when the form is gone.
    virtual void disableForm(bool disable) = 0;
    virtual void bringFormToFront() = 0;
    virtual QString formCaption() = 0;
    // The motion edit page, or nullptr while there is no form or no such page.
    virtual MotionEditView *motionEditView() = 0;
};
