#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>

class ActionRegistry;
class CollectionMedia;
class QDockWidget;
class CollectionStore;
class PlayerPages;
class PlayerScreens;
class QLabel;
class QMainWindow;
class QModelIndex;
class QWidget;
class QuizPage;
class ScenarioLink;
class SlotArm;
class StageAnnouncer;
class Transport;
struct Fragment;
struct AppContext;
struct PlayerForm;

// Presents an item in the player pane: by its origin (a collection or a file) and kind it picks
// the page, loads the page, sets the fragment and starts it, and shows the transport where there
// is something to play. It owns the pages, the transport and the pane's screens, and wires them
// to the form: the form's buttons show the commands its parts put into the registry.
class PlayerController : public QObject
{
    Q_OBJECT
public:
    // pane is the player's dock in the window.
    PlayerController(AppContext &context, CollectionStore &store, QMainWindow *form,
                     const PlayerForm &widgets, QDockWidget *pane, ScenarioLink *scenario,
                     ActionRegistry &actions, QObject *parent = nullptr);
    ~PlayerController() override;

    // The item at index; fromScenario when it is a slot of the scenario list. An item armed
    // beforehand is put on the stage as it was prepared.
    void playItem(const QModelIndex &index, bool fromScenario);
    // Prepares the item at index out of sight, so that presenting it next only has to show it
    // (see SlotArm); an invalid index drops what is armed.
    void arm(const QModelIndex &index);
    void viewTitle(const QModelIndex &index);
    void viewHTML(const QModelIndex &index);
    void changePlayerView(int page);

    // The stage goes black (the medium pauses) or comes back (what the black paused plays).
    // Items presented meanwhile wait behind it, a medium paused at its in point.
    void setBlack(bool black);
    bool isBlack() const;

    PlayerPages *pages() const { return m_pages; }
    Transport *transport() const { return m_transport; }
    PlayerScreens *screens() const { return m_screens; }
    SlotArm *slotArm() const { return m_arm; }
    StageAnnouncer *announcer() const { return m_announcer; }
    CollectionMedia *media() const { return m_media.get(); }
    QuizPage *quiz() const;

signals:
    // Something was asked to be presented (an item, a title, an HTML page).
    void presented();

private:
    // What a presentation put on the stage: nothing (it stopped early), a still, or a medium.
    enum class Shown { Nothing, Still, Medium };
    Shown presentFromCollection(const QModelIndex &index, int kind, bool fromScenario);
    Shown presentFile(const QModelIndex &index, int kind, bool fromScenario);
    void finishPresenting(Shown shown);
    // Puts the medium armed for index on the stage as the fragment; false when none is armed.
    bool swapArmed(const QModelIndex &index, const Fragment &fragment);
    // Shows the picture armed for index on the picture page; false when none is armed.
    bool showArmedPicture(const QModelIndex &index);
    // The file of a collection's fragment or film; empty when it cannot be named.
    QString collectionFilm(const QModelIndex &index, int kind) const;
    void stopAndUnload();
    void askForMissingFile(const QString &path, const QPersistentModelIndex &slot);
    void clearHeading();
    void setTransportShown(bool shown);
    void showNotice(const QString &text);
    void wireShortcuts(QMainWindow *form);

    QMainWindow *m_form;
    ActionRegistry &m_actions;
    ScenarioLink *m_scenario;
    std::unique_ptr<CollectionMedia> m_media;
    PlayerPages *m_pages;
    Transport *m_transport;
    SlotArm *m_arm;
    PlayerScreens *m_screens;
    StageAnnouncer *m_announcer;
    QLabel *m_title;
    QWidget *m_controls2;
    QList<QLabel *> m_times;
    QList<QWidget *> m_transportWidgets;
};
