#pragma once

#include <QWidget>

class QSvgRenderer;

namespace host {

// The host's report view: shows the last plot the part program drew, scaled to the view with
// its proportions kept.
class ReportView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportView(QWidget *parent = nullptr);

    void showPlot(const QByteArray &svg);
    bool hasPlot() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_renderer;
};

} // namespace host
