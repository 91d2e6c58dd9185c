#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class LibraryPane;
class PlayerController;
class QListView;
class ScnsPane;

// Chooses what the player arms (prepares out of sight): while a slot of the scenario is on the
// stage, the slot a step would present next, again whenever the lesson changes (an edit, a hide,
// a move, another current slot, playing by itself turned on or off); a library item that stays
// selected for a while, unless the lesson is about to go on by itself. What the lesson arms is
// named in the scenario pane; it is let go when no slot is on the stage any more.
class ArmChooser : public QObject
{
    Q_OBJECT
public:
    ArmChooser(ScnsPane *scenario, LibraryPane *library, PlayerController *player, QObject *parent = nullptr);

    // How long a library item stays selected before it is armed.
    static constexpr int librarySettleMs = 500;
    // How long after a change the lesson arms: a presentation is on the stage by then, and a run
    // of changes arms once.
    static constexpr int lessonSettleMs = 150;

private:
    enum class Owner { None, Lesson, Library };

    void chooseForLesson();
    void followLibrary(QListView *view);
    void armLibrary();
    void showNext();
    // A slot of the scenario is on the stage.
    bool lessonOn() const;
    // A fragment of the lesson plays that goes on to the next slot at its end.
    bool lessonGoesOn() const;

    ScnsPane *m_scenario;
    LibraryPane *m_library;
    PlayerController *m_player;
    Owner m_owner = Owner::None;
    QTimer m_lessonSettle;
    QTimer m_librarySettle;
    QPointer<QListView> m_libraryView;
};
