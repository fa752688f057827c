#pragma once

#include "FakeWizardAgent.h"
#include "WizardFixture.h"

#include "wizards/ScanPathPage.h"
#include "wizards/ScanPathPageNames.h"
#include "wizards/WizardControlNames.h"

#include "support/ControlName.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

// The scan path page of a wizard in front of a simulated machine, shared by the tests of the
// touch scan page and of the soft scan page's rules.

using Vector = std::array<double, 3>;

// The agent with a simulated machine behind its commands, as the host answers them: "PR" puts the
// probe diameter in s7, "QU" leaves the probe at the touched point, and every "IM" reports the
// probe one step farther from it along the back-off direction.
class MachineAgent : public FakeWizardAgent
{
public:
    MachineAgent()
        : feature(fmc)
        , machine(mlb)
    {
        setPosition({});
        setPlane("XY");
        machine->setValue(QStringLiteral("MpOnLine"), true);
        feature->setValue(QStringLiteral("InchMode"), false);
    }

    void setPlane(const char *plane)
    {
        const QString name = QString::fromLatin1(plane);
        const std::array<qint16, 3> axes = name == QLatin1String("YZ")   ? std::array<qint16, 3>{3, 4, 2}
                                           : name == QLatin1String("ZX") ? std::array<qint16, 3>{4, 2, 3}
                                                                         : std::array<qint16, 3>{2, 3, 4};
        machine->setValue(QStringLiteral("s1"), axes[0]);
        machine->setValue(QStringLiteral("s2"), axes[1]);
        machine->setValue(QStringLiteral("s3"), axes[2]);
        feature->setValue(QStringLiteral("ActivePlane"), name);
    }

    void InternalSendCommand(const automation::Variant &v, const automation::Variant &vError) override
    {
        FakeWizardAgent::InternalSendCommand(v, vError);
        const QString command = v.toString();
        commands.append(command);
        if (command == QLatin1String("PR")) {
            machine->setValue(QStringLiteral("s7"), probeDiameter);
        } else if (command.startsWith(QLatin1String("QU @"))) {
            setPosition(touchPoint);
        } else if (command == QLatin1String("IM")) {
            Vector moved = position;
            for (int i = 0; i < 3; ++i)
                moved[i] += backOffStep * backOffDirection[i];
            setPosition(moved);
        }
        if (onSend)
            onSend(command);
    }

    // The probe's position, which the machine reports in its registers s(axis, 0).
    void setPosition(const Vector &point)
    {
        position = point;
        for (int i = 0; i < 3; ++i)
            machine->setValue(QStringLiteral("s(%1,0)").arg(i + 2), point[std::size_t(i)]);
    }

    std::shared_ptr<testsupport::FakeDispatch> feature;
    std::shared_ptr<testsupport::FakeDispatch> machine;
    Vector position{};
    double probeDiameter = 2.0;
    Vector touchPoint{10.0, 20.0, 5.0};
    Vector backOffDirection{0.0, 1.0, 0.0};
    double backOffStep = 0.5;
    QStringList commands;
    std::function<void(const QString &)> onSend;
};

inline void expectVector(const automation::Args &actual, const Vector &expected, const char *what)
{
    ASSERT_EQ(actual.size(), 3) << what;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual.at(i).toDouble(), expected[i], 1e-9) << what << " component " << i;
}

class ScanPathPageTest : public WizardFixture
{
protected:
    // Initializes a wizard and shows its scan path page in an active window.
    void open(const char *plane = "XY", WizardKind kind = WizardKind::TouchScan)
    {
        m_agent.setPlane(plane);
        m_directionList = kind == WizardKind::SoftScan ? ScanPathPageNames::cboInitDirection
                                                       : ScanPathPageNames::cboScanDirection;
        initialize(kind, m_agent);
        showActive();
        loadPage();
    }

    void loadPage()
    {
        qint16 iStep = 3;
        m_form->PageLoad(iStep);
    }

    QLineEdit *box(int n) const { return control<QLineEdit>(ControlName(ScanPathPageNames::txtData, n)); }
    QString text(int n) const { return box(n)->text(); }
    QLabel *label(QLatin1String name, int index) const { return control<QLabel>(ControlName(name, index)); }
    ScanPathPage *page() const { return control<ScanPathPage>(ControlName(WizardControlNames::picAgent, 2)); }
    bool nextEnabled() const { return control<QPushButton>(WizardControlNames::cmdNext)->isEnabled(); }

    QAction *button(const QString &toolbar, QLatin1String key) const
    {
        return control<QToolBar>(toolbar)->findChild<QAction *>(key);
    }

    void click(const QString &toolbar, QLatin1String key)
    {
        auto *bar = control<QToolBar>(toolbar);
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(key)), Qt::LeftButton);
    }

    QString startBar() const { return ControlName(ScanPathPageNames::tlbarStartPoint, 0); }

    // Types as a person: clicks into the box, replaces its text, then moves the focus on.
    void type(int n, const QString &keys)
    {
        QLineEdit *target = box(n);
        QTest::mouseClick(target, Qt::LeftButton);
        target->selectAll();
        QTest::keyClicks(target, keys);
        control(m_directionList)->setFocus(Qt::TabFocusReason);
    }

    MachineAgent m_agent;
    QLatin1String m_directionList = ScanPathPageNames::cboScanDirection;
};
