/*
 * Shows a collection's HTML description in a resizable dialog filled by one text browser. The
 * browser neither follows links nor offers a context menu, and the style sheet draws it borderless
 * on white.
 */
#include "shell/aboutwindow.h"

#include <QApplication>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

// These window hints give a title bar with close and maximise buttons and no minimise button.
AboutWindow::AboutWindow(const QString &info, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint)
    , m_browser(new QTextBrowser(this))
{
    setWindowTitle(QString::fromUtf8("О пособии"));
    setMinimumSize(640, 480);
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    // The description comes from the collection file: a click on a link must go nowhere.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    m_browser->setHtml(info);
    setStyleSheet(QStringLiteral(
        "QTextBrowser{width: 640px; border: none;   color: #454545; background-color: white; }; "));
}
