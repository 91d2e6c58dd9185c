#pragma once

#include <functional>

#include <QObject>

class QWidget;

// Asks before a window loaded from a form closes: the close goes ahead only when mayClose says
// so. The form's window is no class of ours, so this watches its events from outside.
class CloseGuard : public QObject
{
    Q_OBJECT
public:
    CloseGuard(QWidget *window, std::function<bool()> mayClose, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_mayClose;
};
