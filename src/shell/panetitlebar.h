#pragma once

#include <functional>

#include <QWidget>

class QDockWidget;
class QLabel;
class QToolButton;

// The title bar of a pane: its title and two buttons large enough to hit and named by their tool
// tips, one that takes the pane out of the window (or puts it back) and one that closes it. The
// close goes through the handler the pane's menu action uses, so the menu and the remembered
// settings follow it. While the pane fills a screen the bar takes no room at all.
class PaneTitleBar : public QWidget
{
    Q_OBJECT
public:
    PaneTitleBar(QDockWidget *dock, std::function<void()> close);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QToolButton *floatButton() const { return m_float; }
    QToolButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QDockWidget *m_dock;
    QLabel *m_title;
    QToolButton *m_float;
    QToolButton *m_close;
    bool m_fullScreen = false;
};
