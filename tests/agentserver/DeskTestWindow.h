#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// A window the operator's desk takes for a wizard (by its name): its Next button loads the next
// page as a wizard does, announced by pageLoaded.
class DeskTestWindow : public QWidget
{
    Q_OBJECT
public:
    DeskTestWindow()
        : m_next(new QPushButton(QStringLiteral("Next"), this))
        , m_name(new QLineEdit(this))
        , m_locked(new QPushButton(QStringLiteral("Locked"), this))
    {
        setObjectName(QStringLiteral("frmTouchScan"));
        m_next->setObjectName(QStringLiteral("cmdNext"));
        m_name->setObjectName(QStringLiteral("txtName"));
        m_locked->setObjectName(QStringLiteral("cmdLocked"));
        m_locked->setEnabled(false);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_next);
        layout->addWidget(m_name);
        layout->addWidget(m_locked);
        connect(m_next, &QPushButton::clicked, this, [this] { Q_EMIT pageLoaded(++m_page); });
    }

    int page() const { return m_page; }
    QString name() const { return m_name->text(); }

Q_SIGNALS:
    void pageLoaded(int iStep);

private:
    QPushButton *m_next;
    QLineEdit *m_name;
    QPushButton *m_locked;
    int m_page = 1;
};
