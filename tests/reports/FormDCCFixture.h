#pragma once

#include "FakeDccAgent.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "reports/FormDCC.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace dcctest {

inline constexpr const char *InsertKey = "K7";

// The insert DCC command dialog for a fake agent, worked through its controls by objectName.
class FormDCCTest : public testsupport::UiFixture
{
public:
    // A dialog initialized for the fake agent and shown (not modally: most tests work its
    // controls directly; the one that needs exec() has its own).
    FormDCC &open(bool touchScreen = false)
    {
        m_form = std::make_unique<FormDCC>();
        EXPECT_TRUE(m_form->Initialize(&agent, touchScreen, false));
        m_form->setInsertKey(QLatin1String(InsertKey));
        m_current = m_form.get();
        m_form->show();
        // Leaving a box reformats it, which needs the focus events of an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        return *m_form;
    }

    template<class T = QWidget>
    T *control(const QString &name) const
    {
        T *found = m_current->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(QLatin1String(name)); }
    QCheckBox *check(const char *name) const { return control<QCheckBox>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return control<QPushButton>(QLatin1String(name)); }
    QString text(const char *name) const { return box(name)->text(); }
    bool insertEnabled() const { return button("cmdInsert")->isEnabled(); }

    void click(QWidget *widget) const
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
    }
    void chooseType(int type) const { click(control(QStringLiteral("optType(%1)").arg(type))); }
    void chooseTracking(int option) const { click(control(QStringLiteral("optTracking(%1)").arg(option))); }

    // Types as a person does: click into the box, type over its text, and move on.
    void type(const QString &name, const QString &keys) const
    {
        auto *target = control<QLineEdit>(name);
        click(target);
        target->setFocus(Qt::MouseFocusReason);
        target->selectAll();
        QTest::keyClicks(target, keys);
        button("cmdClose")->setFocus(Qt::TabFocusReason);
    }
    void type(const char *name, const char *keys) const { type(QLatin1String(name), QLatin1String(keys)); }

    // The command the dialog inserts for what is on it now; empty when Insert is disabled.
    FakeDccAgent::Insertion insert()
    {
        const qsizetype before = agent.inserted.size();
        click(button("cmdInsert"));
        if (agent.inserted.size() == before)
            return {};
        return agent.inserted.constLast();
    }

    FakeDccAgent agent;
    testsupport::MessageAnswerer messages;
    std::unique_ptr<FormDCC> m_form;
    // The dialog the helpers work on.
    FormDCC *m_current = nullptr;
};

} // namespace dcctest
