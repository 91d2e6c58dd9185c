#include "shell/armchooser.h"

#include <QItemSelectionModel>
#include <QListView>

#include "library/librarypane.h"
#include "library/sections.h"
#include "player/playercontroller.h"
#include "player/slotarm.h"
#include "player/transport.h"
#include "scenario/list/nextslotpreview.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"

ArmChooser::ArmChooser(ScnsPane *scenario, LibraryPane *library, PlayerController *player, QObject *parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_library(library)
    , m_player(player)
{
    m_lessonSettle.setSingleShot(true);
    m_lessonSettle.setInterval(lessonSettleMs);
    connect(&m_lessonSettle, &QTimer::timeout, this, &ArmChooser::chooseForLesson);
    m_librarySettle.setSingleShot(true);
    m_librarySettle.setInterval(librarySettleMs);
    connect(&m_librarySettle, &QTimer::timeout, this, &ArmChooser::armLibrary);

    // A library item armed stays until something is presented.
    connect(m_scenario, &ScnsPane::upcomingChanged, this, [this] {
        if (m_owner != Owner::Library)
            m_lessonSettle.start();
    });
    connect(m_player, &PlayerController::presented, this, [this] {
        if (m_owner == Owner::Library)
            m_owner = Owner::None;
        // The item selected is most likely the one just presented: not armed a second time.
        m_librarySettle.stop();
        m_lessonSettle.start();
    });
    connect(m_player->slotArm(), &SlotArm::changed, this, &ArmChooser::showNext);
    // The sections whose items take a moment to present.
    for (int section : {Section::Video, Section::Audio, Section::Images, Section::Films}) {
        QListView *view = m_library->view(section);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, view] { followLibrary(view); });
        // The item already current, chosen again after something else was presented.
        connect(view, &QAbstractItemView::pressed, this, [this, view] { followLibrary(view); });
    }
}

bool ArmChooser::lessonOn() const
{
    return m_scenario->view()->playingSlot().isValid();
}

bool ArmChooser::lessonGoesOn() const
{
    const Transport *transport = m_player->transport();
    return lessonOn() && m_scenario->playsScenario() && transport->isPlaying() && transport->isScnsPl() &&
           transport->timeOut() > 0;
}

void ArmChooser::chooseForLesson()
{
    if (m_owner == Owner::Library)
        return;
    if (!lessonOn()) {
        // The lesson stopped: what it armed goes.
        if (m_owner == Owner::Lesson)
            m_player->arm(QModelIndex());
        m_owner = Owner::None;
        showNext();
        return;
    }
    const int row = m_scenario->upcomingSlot();
    m_owner = Owner::Lesson;
    m_player->arm(row < 0 ? QModelIndex() : m_scenario->model()->index(row, 0));
    showNext();
}

void ArmChooser::followLibrary(QListView *view)
{
    m_libraryView = view;
    m_librarySettle.start();
}

void ArmChooser::armLibrary()
{
    if (!m_libraryView || !m_libraryView->isVisible())
        return;
    const QModelIndex index = m_libraryView->currentIndex();
    // The next slot is due by itself; a library item does not take its place.
    if (!index.isValid() || (m_owner == Owner::Lesson && lessonGoesOn()))
        return;
    m_owner = Owner::Library;
    m_player->arm(index);
    showNext();
}

void ArmChooser::showNext()
{
    NextSlotPreview *preview = m_scenario->nextPreview();
    const SlotArm *arm = m_player->slotArm();
    if (m_owner != Owner::Lesson || arm->state() == SlotArm::State::Empty) {
        preview->clear();
        return;
    }
    preview->showNext(arm->name(), arm->preview());
}
