#pragma once

#include <QObject>
#include <QPointer>

#include <QWidget>

namespace host {

// Watches the windows the agents open, for the transcript: a wizard window's page loads become
// "page <n>" lines, and an answer given in the system's message box becomes a "message" line,
// whether a person or the scripted operator answered it. The lines go out as line(), in the order
// the events happen, to whoever keeps the transcript (the host, in this process or across the bus). The host
// talks to the agents by name only, so the wizard's pageLoaded signal and the message box's controls are
// found by name too.
class WindowWatcher : public QObject
{
    Q_OBJECT
public:
    explicit WindowWatcher(QObject *parent = nullptr);
    ~WindowWatcher() override;

    // Looks at the top-level widgets now: a host calls this right after an agent's Initialize,
    // which creates the wizard window before it is shown.
    void scan();

    // The wizard window of the agent started last, while it exists.
    QWidget *wizard() const { return m_wizard; }
    // The iStep of the page the wizard loaded last; 0 before the first page load.
    int currentPage() const { return m_currentPage; }

    static bool isWizardName(const QString &objectName);
    static QWidget *findWizard();

    // "message <style> <title> <text> -> <code>" for the message box and the button pressed.
    static QString messageLine(const QWidget *messageBox, const QObject *button);

Q_SIGNALS:
    void pageLoaded(int step);
    void line(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void wizardPageLoaded(int iStep);

private:
    void watchWizard(QWidget *window);
    void watchMessageBox(QWidget *box);

    QPointer<QWidget> m_wizard;
    int m_currentPage = 0;
};

} // namespace host
