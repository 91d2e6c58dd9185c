#pragma once

#include <functional>

#include <QObject>
#include <QString>

class ActionRegistry;
class QAction;
class QDockWidget;
class QMainWindow;
class QSettings;
struct WindowForm;

// The three panes of the main window, the two themes and the support mail. Its commands
// ("view.library", "view.player", "view.scenario", "view.defaultDocs", "view.lightTheme",
// "help.support") go into the registry, shown by the form's menus and tool bar.
class PaneController : public QObject
{
    Q_OBJECT
public:
    // appDir holds "css/QTDark.css" and "css/QTLight.css"; settings is where choices are kept.
    // Hiding the player's pane turns the player's command "player.controls" off.
    PaneController(QMainWindow *form, const WindowForm &widgets, ActionRegistry &actions,
                   const QString &appDir, QSettings *settings, QObject *parent = nullptr);

    void DefaultDocs();
    // Applies the light (true) or dark style sheet; an unreadable file changes nothing.
    bool themLD(bool light);
    void showhideMedia(bool visible);
    void showhidePlayer(bool visible);
    void showhideScens(bool visible);
    // Opens a new mail to the installation's support address, the subject naming the window.
    // Where the desktop has no mail program for it, a box shows the address and offers to copy it.
    // The desktop is asked first, so this may finish after it returns.
    void supportView();

    // Whether the desktop has a program for mailto links; the answer may come later.
    using MailProgramQuery = std::function<void(QObject *context, std::function<void(bool found)> answer)>;
    void setMailProgramQuery(MailProgramQuery query) { m_mailProgram = std::move(query); }

    // The style sheet in force is the light one.
    bool lightTheme() const { return m_light; }
    QString supportAddress() const;

signals:
    // The panes ask for the player's control panels to be shown when they hide the toggle.
    void playerControlsRequested(bool visible);

private:
    // Title bars with usable buttons, and the window's own menu of panes kept to the three panes,
    // each going through its handler like the View menu does.
    void fitPanes();
    void addCommands(const WindowForm &widgets);
    void setControlsToggle(bool on);
    void store(QLatin1String key, bool value);
    void showSupportAddress(const QString &address, const QString &subject);

    QMainWindow *m_form;
    ActionRegistry &m_actions;
    QString m_appDir;
    QSettings *m_settings;
    bool m_light = true;
    QDockWidget *m_media;
    QDockWidget *m_player;
    QDockWidget *m_scens;
    QDockWidget *m_help;
    QAction *m_themeAction = nullptr;
    QAction *m_mediaAction = nullptr;
    QAction *m_scensAction = nullptr;
    QAction *m_playerAction = nullptr;
    MailProgramQuery m_mailProgram;
};
