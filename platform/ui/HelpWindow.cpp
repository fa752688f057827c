#include "HelpWindow.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace ui {

namespace {

QPointer<HelpWindow> g_window;

// The context id of a plain-text topic line ("[21009]"), or 0.
qint32 topicOfLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.size() < 3 || !text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']')))
        return 0;
    bool ok = false;
    const qint32 id = text.mid(1, text.size() - 2).toInt(&ok);
    return ok ? id : 0;
}

bool isExternal(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

} // namespace

HelpWindow::HelpWindow(QWidget *owner)
    : QTextBrowser(owner)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlags(Qt::Window);
    // Help left open must not keep the program running once its own windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Links are followed here: a link to a topic of the same file only scrolls, and the file's
    // format decides how another file is shown.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize available = screen->availableGeometry().size();
        resize(qMax(400, available.width() * 2 / 5), qMax(300, available.height() / 2));
    }
}

HelpWindow *HelpWindow::instance()
{
    return g_window.data();
}

bool HelpWindow::showTopic(QWidget *caller, const QString &file, Format format, qint32 contextId)
{
    QWidget *owner = caller ? caller->window() : nullptr;
    HelpWindow *window = g_window.data();
    const bool created = window == nullptr;
    if (created)
        window = new HelpWindow(owner);
    if (!window->load(file, format)) {
        if (created)
            delete window;
        return false;
    }
    g_window = window;
    if (owner != window && window->parentWidget() != owner)
        window->setParent(owner, Qt::Window);
    window->m_topic = contextId;
    window->show();
    window->raise();
    window->activateWindow();
    // Scrolling needs the window laid out, so it comes after show().
    window->goToTopic(contextId);
    return true;
}

bool HelpWindow::load(const QString &file, Format format)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;

    const QFileInfo info(file);
    setSearchPaths({info.absolutePath()});
    document()->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (format == Format::Html) {
        QStringDecoder decoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
        setHtml(decoder(bytes));
    } else {
        QStringDecoder decoder(QStringConverter::Utf8);
        setPlainText(decoder(bytes));
        // Topic lines become anchors, so that both formats are opened at a topic the same way.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const qint32 id = topicOfLine(block.text());
            if (id == 0)
                continue;
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat anchor;
            anchor.setAnchor(true);
            anchor.setAnchorNames({QString::number(id)});
            cursor.mergeCharFormat(anchor);
        }
    }
    m_file = file;
    m_format = format;
    const QString title = format == Format::Html ? documentTitle() : QString();
    setWindowTitle(title.isEmpty() ? info.fileName() : title);
    return true;
}

void HelpWindow::goToTopic(qint32 contextId)
{
    // An unknown topic shows the file from its start rather than wherever the last topic was.
    verticalScrollBar()->setValue(0);
    scrollToAnchor(QString::number(contextId));
}

void HelpWindow::followLink(const QUrl &url)
{
    if (isExternal(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    const QUrl target = document()->baseUrl().resolved(url);
    const QString path = target.toLocalFile();
    if (!path.isEmpty() && QFileInfo(path) != QFileInfo(m_file)) {
        const bool html = path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                          path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
        if (!load(path, html ? Format::Html : Format::PlainText))
            return;
        verticalScrollBar()->setValue(0);
    }
    if (url.hasFragment())
        scrollToAnchor(url.fragment());
}

} // namespace ui
