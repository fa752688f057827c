#pragma once

#include <QTextBrowser>

class QUrl;

namespace ui {

// The window that shows the help file, opened at the topic of a help context id. There is one
// help window per process: asking for another topic reuses the window that is open.
//
// HTML help marks a topic with an anchor named by the context id (<a name="21009">). A plain
// text help file marks a topic with a line that holds only the context id in square brackets
// ("[21009]").
class HelpWindow : public QTextBrowser
{
    Q_OBJECT

public:
    enum class Format { Html, PlainText };

    // Shows the topic of the help file and brings the window to the front. The window belongs to
    // the caller's window, so that it stays usable while a modal dialog asks for help, and closes
    // with it. False when the file cannot be read; an open window then stays as it was.
    static bool showTopic(QWidget *caller, const QString &file, Format format, qint32 contextId);

    // The help window while one exists, else nullptr (tests read what it shows through it).
    static HelpWindow *instance();

    QString file() const { return m_file; }
    Format format() const { return m_format; }
    // The context id of the topic last asked for.
    qint32 topic() const { return m_topic; }

private:
    explicit HelpWindow(QWidget *owner);

    bool load(const QString &file, Format format);
    void goToTopic(qint32 contextId);
    void followLink(const QUrl &url);

    QString m_file;
    Format m_format = Format::Html;
    qint32 m_topic = 0;
};

} // namespace ui
