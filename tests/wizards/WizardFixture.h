#pragma once

#include "UiFixture.h"

#include "wizards/WizardForm.h"
#include "wizards/WizardFrame.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A wizard form under test, in the scaffold's set-up: the test creates the form of a kind,
// initializes it with its own fake agent, shows it in an active window as the run loop does, and
// loads pages; controls are found by objectName.
class WizardFixture : public testsupport::UiFixture
{
protected:
    void TearDown() override { m_form.reset(); }

    void create(WizardKind kind)
    {
        m_form = createWizardForm(kind);
        m_frame = dynamic_cast<WizardFrame *>(m_form.get());
        ASSERT_NE(m_frame, nullptr);
    }

    void initialize(WizardKind kind, WizardAgent &agent)
    {
        create(kind);
        ASSERT_TRUE(m_form->Initialize(&agent, 1033));
    }

    // The run loop shows the wizard before its first page; the operator works in an active window.
    void showActive()
    {
        m_form->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->window(), 2000));
    }

    void load(int step)
    {
        qint16 iStep = qint16(step);
        m_form->PageLoad(iStep);
    }

    template<class T = QWidget>
    T *control(const QString &name) const
    {
        T *found = m_form->window()->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }

    std::unique_ptr<WizardForm> m_form;
    WizardFrame *m_frame = nullptr;
};
