#pragma once

#include "CommandListForm.h"
#include "RunState.h"

// Keeps the form disabled while a motion runs and enables it again however the motion ends,
// also through a cancel or an error, so that no early return can leave the operator locked out.
// A terminating agent leaves the form alone: it is about to be closed.
class FormDisabled
{
public:
    FormDisabled(CommandListForm &form, const RunState &run)
        : m_form(form)
        , m_run(run)
    {
        m_form.disableForm(true);
    }

    ~FormDisabled()
    {
        if (m_run.terminating)
            return;
        try {
            m_form.disableForm(false);
        } catch (...) {
            // The form went away meanwhile: there is nothing left to enable.
        }
    }

    FormDisabled(const FormDisabled &) = delete;
    FormDisabled &operator=(const FormDisabled &) = delete;

private:
    CommandListForm &m_form;
    const RunState &m_run;
};
