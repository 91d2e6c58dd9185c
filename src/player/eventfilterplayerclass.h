#pragma once

#include <QObject>

class PlayerScreens;

// Installed on the player pane: keeps the video fitted as the pane changes, and lets a left
// double-click that no page used switch full screen. Resizing is never consumed, so the pane's
// own layout follows too.
class eventFilterPlayerClass : public QObject
{
    Q_OBJECT
public:
    explicit eventFilterPlayerClass(PlayerScreens *screens, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlayerScreens *m_screens;
};
