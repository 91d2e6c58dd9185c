#pragma once

#include <QDialog>

class QTextBrowser;

// "О пособии": the open collection's description as HTML. Links lead nowhere from here.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(const QString &info, QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
