/*
 * Presents the items of a scenario or a collection on the player's pages and wires the pane's
 * parts together: PlayerPages holds the views, Transport drives the playing deck, PlayerScreens
 * follows the page shown, and StageAnnouncer is told what is shown. playItem picks
 * presentFromCollection or presentFile by the item's origin, then finishPresenting unloads media
 * behind stills and shows or hides the transport. arm prepares the next item beforehand in
 * SlotArm, so that swapArmed or showArmedPicture can present it without loading it first. Failures
 * reach the stage through showNotice.
 */
#include "player/playercontroller.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/formwidgets.h"
#include "common/messageseam.h"
#include "common/spokenitem.h"
#include "player/collectionmedia.h"
#include "player/imagezoomview.h"
#include "player/mediadeck.h"
#include "player/mediafailure.h"
#include "player/playerlog.h"
#include "player/playernotice.h"
#include "player/playerpages.h"
#include "player/playerscreens.h"
#include "player/scenariolink.h"
#include "player/slotarm.h"
#include "player/stageannouncer.h"
#include "player/stagecurtain.h"
#include "player/transport.h"
#include "quiz/quizpage.h"
#include "store/itemroles.h"
#include "store/soundstream.h"
#include "store/timetext.h"

namespace {

// The in and out times are stored as time text and converted to milliseconds; fromScenario travels
// with the fragment, so that fragmentEnded can tell whether the scenario should move on.
Fragment fragmentOf(const QModelIndex &index, bool fromScenario)
{
    return {timeStr2MlSec(index.data(Role::TimeIn).toString()),
            timeStr2MlSec(index.data(Role::TimeOut).toString()), fromScenario};
}

// A question slot renamed in the scenario, and a collection question placed there, keep the
// question itself in role 85; the item's text is then only the slot's name.
QString questionText(const QModelIndex &index)
{
    const QString own = index.data(Role::ScnsPName).toString();
    return own.isEmpty() ? index.data(Qt::DisplayRole).toString() : own;
}

// Role 78 is set, as 1 or as true, on a slot whose file was missing when it was made.
bool markedUnavailable(const QModelIndex &index)
{
    // Only a value converting to 1 counts: true does, while an absent role or any other value
    // converts to something else.
    return index.data(Role::available).toInt() == 1;
}

} // namespace

// The pages are built first, in the initializer list, because the transport, the screens and the
// announcer below all take their views from them.
PlayerController::PlayerController(AppContext &context, CollectionStore &store, QMainWindow *form,
                                   const PlayerForm &widgets, QDockWidget *pane, ScenarioLink *scenario,
                                   ActionRegistry &actions, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_actions(actions)
    , m_scenario(scenario)
    , m_media(std::make_unique<CollectionMedia>(store))
    , m_pages(new PlayerPages(context.fonts, context.random, form, widgets, actions, this))
    , m_title(widgets.title)
    , m_controls2(widgets.controls2)
{
    // A long title is cut at the pane's edge rather than widening the pane.
    if (m_title)
        m_title->setSizePolicy(QSizePolicy::Ignored, m_title->sizePolicy().verticalPolicy());

    // Two sliders and three time labels; the first time label is left out of m_transportWidgets,
    // so it stays visible when the transport is hidden.
    TransportControls controls;
    controls.sliders = {widgets.sliders[0], widgets.sliders[1]};
    controls.times = {widgets.times[0], widgets.times[1], widgets.times[2]};
    m_transport = new Transport(m_pages->videoView, controls, actions, this);
    m_arm = new SlotArm(this);
    m_times = controls.times;
    m_transportWidgets = {widgets.sliders[0], widgets.sliders[1], widgets.times[1], widgets.times[2]};
    connect(m_transport, &Transport::failed, this, &PlayerController::showNotice);
    // A fragment that ended moves the scenario on only when the scenario started it and is still
    // playing; a fragment played by hand just ends.
    connect(m_transport, &Transport::fragmentEnded, this, [this](bool fromScenario) {
        if (fromScenario && m_scenario && m_scenario->playsScenario())
            m_scenario->advance();
    });

    ScreenWidgets screens;
    screens.window = form;
    screens.pane = pane;
    screens.videoView = m_pages->videoGraphicsView();
    screens.pages = m_pages->stack();
    screens.controls = widgets.controls;
    screens.controls2 = widgets.controls2;
    m_screens = new PlayerScreens(screens, m_pages->videoView, context.screens, actions, this);
    m_announcer = new StageAnnouncer(m_pages->stack(), m_title, this);

    // Each pair of the form's buttons, on the panel and over the picture, shows one command.
    const std::pair<QAbstractButton *const *, const char *> views[] = {
        {widgets.play, "player.play"},
        {widgets.stop, "player.stop"},
        {widgets.mute, "player.mute"},
        {widgets.fullScreen, "player.fullScreen"},
        {widgets.secondScreen, "player.secondScreen"},
        {widgets.showQuiz, "quiz.showAnswers"},
        {widgets.checkQuiz, "quiz.check"}};
    // Index 0 and 1 of each pair are the panel button and the one over the picture; anything that
    // is not a QToolButton, null included, is skipped by qobject_cast.
    for (const auto &[buttons, name] : views) {
        for (int i = 0; i < 2; ++i) {
            if (auto *button = qobject_cast<QToolButton *>(buttons[i]))
                actions.bind(button, QLatin1String(name));
        }
    }
    if (auto *toggle = qobject_cast<QToolButton *>(widgets.controlsToggle))
        actions.bind(toggle, QStringLiteral("player.controls"));

    // Each page change decides again whether the transport is offered, which layout the screens
    // take and whether the quiz is on screen.
    if (m_pages->stack())
        connect(m_pages->stack(), &QStackedWidget::currentChanged, this, &PlayerController::changePlayerView);
    // Shortcuts come last, once the transport and pages they connect to exist.
    wireShortcuts(form);
}

PlayerController::~PlayerController() = default;

QuizPage *PlayerController::quiz() const
{
    return m_pages->QuizView;
}

void PlayerController::wireShortcuts(QMainWindow *form)
{
    // Space plays and pauses on the video, picture and sound pages; a shortcut is active only
    // while its page is on screen.
    QList<QWidget *> spacePages{m_pages->imgsView, m_pages->mediaPage};
    // The video page takes part only when the pages made a graphics view for it; it goes first in
    // the list.
    if (m_pages->videoGraphicsView())
        spacePages.prepend(m_pages->videoGraphicsView());
    for (QWidget *page : qAsConst(spacePages)) {
        // Parented to its page, each shortcut is deleted together with it.
        auto *space = new QShortcut(QKeySequence(QStringLiteral("SPACE")), page);
        connect(space, &QShortcut::activated, m_transport, &Transport::play);
    }
    // Not the command's own key: it mutes while the transport's buttons are hidden.
    auto *mute = new QShortcut(QKeySequence(QStringLiteral("m")), form);
    // The key goes through the registry, so it acts exactly as the bound mute buttons do.
    connect(mute, &QShortcut::activated, this, [this] { m_actions.trigger(QStringLiteral("player.mute")); });
}

// An invalid index only ends playback and emits presented; an unavailable slot while the scenario
// plays is skipped by advancing, and then presented is not emitted.
void PlayerController::playItem(const QModelIndex &index, bool fromScenario)
{
    // An armed medium takes the stage from the playing one without waiting for it to stop.
    if (m_transport->isPlaying() && !(m_arm->holds(index) && m_arm->holdsMedium()))
        stopAndUnload();
    if (!index.isValid()) {
        emit presented();
        return;
    }
    // Played by hand, a slot marked unavailable goes on to be presented the usual way.
    if (markedUnavailable(index) && m_scenario && m_scenario->playsScenario()) {
        m_scenario->advance();
        return;
    }
    // The previous item's notice is hidden before the new item can post its own.
    m_pages->notice->hide();
    const int kind = index.data(Role::MType).toInt();
    const QVariant origin = index.data(Role::FOU);
    // Only an origin that is set and equal to 0 means the collection; an absent role sends the
    // item down the file path.
    const bool fromCollection = origin.isValid() && origin.toInt() == 0;
    const Shown shown = fromCollection ? presentFromCollection(index, kind, fromScenario)
                                       : presentFile(index, kind, fromScenario);
    finishPresenting(shown);
    // Nothing shown (an unknown kind, or a missing file, which raises a question box) is not
    // announced; presented is emitted anyway.
    if (shown != Shown::Nothing)
        m_announcer->shown(SpokenItem::text(index));
    emit presented();
}

// Works only when the arm holds a prepared medium for this very index: its deck goes on stage with
// the fragment, and whatever deck swapIn returns is handed back to the arm.
bool PlayerController::swapArmed(const QModelIndex &index, const Fragment &fragment)
{
    if (!m_arm->holds(index) || !m_arm->holdsMedium())
        return false;
    m_arm->giveBack(m_transport->swapIn(m_arm->takeDeck(), fragment));
    return true;
}

bool PlayerController::showArmedPicture(const QModelIndex &index)
{
    // Used only when the item was armed as a picture rather than a medium with a cover and the arm
    // has a picture; the arm is dropped afterwards, so the picture is used once.
    if (!m_arm->holds(index) || m_arm->holdsMedium() || !m_arm->hasPicture())
        return false;
    m_pages->imgsView->showDecoded(m_arm->pictureSource(), m_arm->picture());
    m_arm->drop();
    return true;
}

// A film is found by its own UIN and a video fragment by the VideoID it refers to, both within the
// collection that ProductUrl names.
QString PlayerController::collectionFilm(const QModelIndex &index, int kind) const
{
    return m_media->filmFile(index.data(Role::ProductUrl).toString(),
                             index.data(kind == Kind::Film ? Role::UIN : Role::VideoID).toString());
}

// Prepares the item at index out of sight so that playItem can cut to it: a medium goes into a
// deck of the arm and is cued, and a picture is decoded ahead. A disabled arm or an invalid index
// drops what was armed; an index the arm already covers is left as it is.
void PlayerController::arm(const QModelIndex &index)
{
    if (!index.isValid() || !m_arm->isEnabled()) {
        m_arm->drop();
        return;
    }
    if (m_arm->covers(index))
        return;
    const int kind = index.data(Role::MType).toInt();
    const QVariant origin = index.data(Role::FOU);
    const bool fromCollection = origin.isValid() && origin.toInt() == 0;
    const QString database = index.data(Role::ProductUrl).toString();
    const QString uin = index.data(Role::UIN).toString();
    // A file item's UIN is its path, trimmed as presentFile trims it, so the armed file is the one
    // later played.
    const QString path = uin.trimmed();
    const Fragment fragment = fragmentOf(index, false);
    // Taken once per arming: a picture decoded now fits the picture view's viewport as it is at
    // this moment.
    const QSize pictureBox = m_pages->imgsView->largestShownSize();
    // What cannot be prepared (a missing file, a page that is quick to fill) is armed all the
    // same, so that the teacher sees what comes; it is presented the usual way.
    switch (kind) {
    case Kind::VideoFragment:
    case Kind::Film: {
        // A file film has no path to prepare; a collection item looks its film up, and a file
        // fragment uses its own path.
        const QString film = fromCollection       ? collectionFilm(index, kind)
                             : kind == Kind::Film ? QString()
                                                  : path;
        // An empty path or one that is no regular file breaks out to beginStill, so the item is
        // still armed, without a medium.
        if (film.isEmpty() || !QFileInfo(film).isFile())
            break;
        MediaDeck *deck = m_arm->beginMedium(index, fragment.in, fragment.out);
        deck->player()->setAudioRole(QAudio::MusicRole);
        deck->setFile(film, false);
        m_arm->cue();
        return;
    }
    case Kind::AudioFragment: {
        if (!fromCollection) {
            if (!QFileInfo(path).isFile())
                break;
            MediaDeck *deck = m_arm->beginMedium(index, fragment.in, fragment.out);
            deck->player()->setAudioRole(QAudio::MusicRole);
            deck->setFile(path, true);
            m_arm->cue();
            return;
        }
        // The stream is read before the deck is begun, so a failed read or a row without sound
        // arms a still instead.
        StoreResult<std::shared_ptr<SoundStream>> sound = m_media->sound(database, uin);
        if (!sound.ok() || !sound.value)
            break;
        MediaDeck *deck = m_arm->beginMedium(index, fragment.in, fragment.out);
        // Before the medium, which may be open at once: it is ready with its cover.
        const StoreResult<QByteArray> cover = m_media->soundCover(database, uin);
        // An unreadable or empty cover is skipped; the sound is armed without one.
        if (cover.ok() && !cover.value.isEmpty())
            m_arm->addCover(PictureSource::fromData(cover.value), pictureBox);
        deck->player()->setAudioRole(QAudio::MusicRole);
        const QString title = index.data(Qt::DisplayRole).toString();
        deck->setSound(std::move(sound.value), title);
        m_arm->cue();
        return;
    }
    case Kind::Image: {
        if (fromCollection) {
            const StoreResult<QByteArray> picture = m_media->picture(database, uin);
            if (!picture.ok() || picture.value.isEmpty())
                break;
            m_arm->beginPicture(index, PictureSource::fromData(picture.value), pictureBox);
        } else {
            if (!QFileInfo(path).isFile())
                break;
            m_arm->beginPicture(index, PictureSource::fromFile(path), pictureBox);
        }
        return;
    }
    default:
        break;
    }
    // Kinds that no case handles, and every break above, arm the item as a still.
    m_arm->beginStill(index);
}

void PlayerController::finishPresenting(Shown shown)
{
    // Nothing shown leaves the stage and the transport as they were.
    if (shown == Shown::Nothing)
        return;
    // A medium paused behind a still would play, unseen, at the next Play.
    if (shown == Shown::Still)
        m_transport->unload();
    // Play, stop and the sliders are offered only while there is something they act on.
    setTransportShown(m_transport->hasMedium());
}

// Returns Medium when a deck now holds the item; Still when a page shows it without one, also when
// a film or sound failed and a notice stands; Nothing for a kind it does not show.
PlayerController::Shown PlayerController::presentFromCollection(const QModelIndex &index, int kind,
                                                                bool fromScenario)
{
    const QString database = index.data(Role::ProductUrl).toString();
    const QString uin = index.data(Role::UIN).toString();
    const QString title = index.data(Qt::DisplayRole).toString();
    switch (kind) {
    case Kind::VideoFragment:
    case Kind::AudioFragment:
    case Kind::Image:
    case Kind::Question:
    case Kind::Film:
        // Media, pictures and questions put their name in the heading and their dtime text on the
        // transport; a title clears the heading further down.
        if (m_title)
            m_title->setText(title);
        m_transport->setTimeText(index.data(Role::dtime).toString());
        break;
    default:
        break;
    }

    switch (kind) {
    case Kind::VideoFragment:
    case Kind::Film: {
        m_pages->showPage(PlayerPages::Video);
        if (swapArmed(index, fragmentOf(index, fromScenario)))
            return Shown::Medium;
        const QString filmUin = kind == Kind::Film ? uin : index.data(Role::VideoID).toString();
        // An empty result means the UIN names no file of the collection, and a path that is no
        // regular file counts as missing too.
        const QString film = m_media->filmFile(database, filmUin);
        if (!film.isEmpty() && QFileInfo(film).isFile()) {
            m_transport->loadFile(film, fragmentOf(index, fromScenario));
            return Shown::Medium;
        }
        // A UIN that names no file of the collection's folder gives no path to name.
        qCWarning(lcPlayer, "the film of \"%s\" is missing: %s", qUtf8Printable(title),
                  qUtf8Printable(film.isEmpty() ? QStringLiteral("its UIN \"") + filmUin +
                                                      QStringLiteral("\" names no file")
                                                : film));
        showNotice(MediaFailure::stageText(MediaFailure::Kind::Missing));
        // Still, so that finishPresenting unloads the transport.
        return Shown::Still;
    }
    case Kind::AudioFragment: {
        m_pages->showPage(PlayerPages::Picture);
        // An armed sound brings its cover along: the one the arm decoded if it has it, otherwise
        // the cover is read now; the swap follows.
        if (m_arm->holds(index) && m_arm->holdsMedium()) {
            if (m_arm->hasPicture())
                m_pages->imgsView->showDecoded(m_arm->pictureSource(), m_arm->picture());
            else
                m_pages->showPicture(m_media->soundCover(database, uin).value);
            swapArmed(index, fragmentOf(index, fromScenario));
            return Shown::Medium;
        }
        m_transport->unload();
        StoreResult<std::shared_ptr<SoundStream>> sound = m_media->sound(database, uin);
        if (!sound.ok()) {
            qCWarning(lcPlayer, "cannot read the sound of \"%s\": %s", qUtf8Printable(title),
                      qUtf8Printable(sound.status.message));
            m_pages->showPicture(QByteArray());
            // A locked collection gets its own notice; every other read error gets the general
            // one.
            showNotice(sound.status.error == StoreError::Locked
                           ? QString::fromUtf8("Пособие занято другой программой")
                           : QString::fromUtf8("Не удалось прочитать звук из пособия."));
            return Shown::Still;
        }
        // A read that succeeds yet yields no stream means the row has no sound; its cover is still
        // shown.
        if (!sound.value) {
            m_pages->showPicture(m_media->soundCover(database, uin).value);
            qCWarning(lcPlayer, "\"%s\" has no sound", qUtf8Printable(title));
            showNotice(QString::fromUtf8("У этого звукового фрагмента нет звука."));
            return Shown::Still;
        }
        // Read from the collection as it plays: nothing is copied first, nothing is written
        // beside the program or shared with another copy of it. The back-end opens it while
        // the cover is decoded here.
        m_transport->player()->setAudioRole(QAudio::MusicRole);
        m_transport->loadSound(std::move(sound.value), title, fragmentOf(index, fromScenario));
        m_pages->showPicture(m_media->soundCover(database, uin).value);
        return Shown::Medium;
    }
    case Kind::Image: {
        m_pages->showPage(PlayerPages::Picture);
        // An armed picture is shown at once; otherwise the blob is read and decoded now.
        if (showArmedPicture(index))
            break;
        const StoreResult<QByteArray> picture = m_media->picture(database, uin);
        // An unreadable row and a row with an empty blob both clear the view and post the same
        // notice; only the log line tells them apart.
        if (!picture.ok() || picture.value.isEmpty()) {
            qCWarning(
                lcPlayer, "no picture for \"%s\": %s", qUtf8Printable(title),
                qUtf8Printable(picture.ok() ? QStringLiteral("the row has none") : picture.status.message));
            m_pages->showPicture(QByteArray());
            showNotice(QString::fromUtf8("Не удалось показать изображение"));
        } else if (!m_pages->showPicture(picture.value)) {
            showNotice(QString::fromUtf8("Не удалось показать изображение"));
        }
        break;
    }
    case Kind::Question: {
        m_pages->showPage(PlayerPages::Quiz);
        quiz()->loadQuestion(questionText(index), index.data(Role::Answers), index.data(Role::GoodAnswer));
        break;
    }
    case Kind::Title:
        m_pages->showPage(PlayerPages::Title);
        m_pages->TitleView->setText(title);
        // A title shows its text on the page itself, so the heading is cleared rather than
        // repeating it.
        clearHeading();
        break;
    default:
        // Unknown kinds show nothing, so playItem neither finishes nor announces them.
        return Shown::Nothing;
    }
    return Shown::Still;
}

// Shows an item whose UIN holds a file path; the return values mean what they mean for
// presentFromCollection. A video, sound or picture whose path is no regular file raises the
// missing-file question and returns Nothing without switching page.
PlayerController::Shown PlayerController::presentFile(const QModelIndex &index, int kind, bool fromScenario)
{
    const QString title = index.data(Qt::DisplayRole).toString().trimmed();
    if (m_title)
        m_title->setText(title);
    // The same trimmed path is tested and played; only a regular file goes to the back-end.
    const QString path = index.data(Role::UIN).toString().trimmed();
    // Titles, questions and HTML pages are not tested here; an HTML file that cannot be read is
    // reported after showHtml below.
    const bool playable = kind == Kind::VideoFragment || kind == Kind::AudioFragment || kind == Kind::Image;
    if (playable && !QFileInfo(path).isFile()) {
        askForMissingFile(path, QPersistentModelIndex(index));
        return Shown::Nothing;
    }
    switch (kind) {
    case Kind::VideoFragment:
    case Kind::AudioFragment: {
        const bool sound = kind == Kind::AudioFragment;
        // A file sound has no cover, so the media page shows its title and an empty picture.
        m_pages->showPage(sound ? PlayerPages::Media : PlayerPages::Video);
        if (sound) {
            m_pages->showMediaTitle(title);
            m_pages->showPicture(QByteArray());
        }
        if (swapArmed(index, fragmentOf(index, fromScenario)))
            return Shown::Medium;
        m_transport->player()->setAudioRole(QAudio::MusicRole);
        m_transport->loadFile(path, fragmentOf(index, fromScenario), sound);
        return Shown::Medium;
    }
    case Kind::Image:
        m_pages->showPage(PlayerPages::Picture);
        // An armed picture is used first; only without one is the file decoded now, and a failure
        // there posts a notice.
        if (!showArmedPicture(index) && !m_pages->showPictureFile(path))
            showNotice(QString::fromUtf8("Не удалось показать изображение"));
        break;
    case Kind::Title: {
        m_pages->showPage(PlayerPages::Title);
        // Text kept in loadedTxt takes precedence over the item's display text.
        const QVariant loaded = index.data(Role::loadedTxt);
        m_pages->TitleView->setText(loaded.isValid() ? loaded.toString()
                                                     : index.data(Qt::DisplayRole).toString());
        break;
    }
    case Kind::Question:
        m_pages->showPage(PlayerPages::Quiz);
        quiz()->loadQuestion(questionText(index), index.data(Role::Answers), index.data(Role::GoodAnswer));
        break;
    case Kind::Html: {
        m_pages->showPage(PlayerPages::Media);
        QString error;
        // A file that cannot be shown logs the reason and posts the general could-not-open notice.
        if (!m_pages->showHtml(path, &error)) {
            qCWarning(lcPlayer, "cannot show %s: %s", qUtf8Printable(path), qUtf8Printable(error));
            showNotice(MediaFailure::stageText(MediaFailure::Kind::Unopened));
        }
        break;
    }
    default:
        return Shown::Nothing;
    }
    return Shown::Still;
}

// Shows the title page for index outside playItem; an invalid index switches the page without
// setting its text but is still announced.
void PlayerController::viewTitle(const QModelIndex &index)
{
    if (m_transport->isPlaying())
        stopAndUnload();
    m_pages->notice->hide();
    m_pages->showPage(PlayerPages::Title);
    // The second control bar is hidden here, which playItem's title path does not do.
    m_controls2->hide();
    clearHeading();
    if (index.isValid())
        m_pages->TitleView->setText(index.data(Qt::DisplayRole).toString());
    // Treated as a still, so finishPresenting unloads the transport.
    finishPresenting(Shown::Still);
    m_announcer->shown(SpokenItem::text(index));
    emit presented();
}

// Opens the HTML page of index on the media page outside playItem; finishPresenting runs before
// the file is read, so the transport is unloaded even when reading fails.
void PlayerController::viewHTML(const QModelIndex &index)
{
    if (m_transport->isPlaying())
        stopAndUnload();
    m_pages->notice->hide();
    m_pages->showPage(PlayerPages::Media);
    clearHeading();
    finishPresenting(Shown::Still);
    if (index.isValid()) {
        if (m_title)
            m_title->setText(index.data(Qt::DisplayRole).toString().trimmed());
        const QString path = index.data(Role::UIN).toString();
        QString error;
        if (!m_pages->showHtml(path, &error)) {
            qCWarning(lcPlayer, "cannot show %s: %s", qUtf8Printable(path), qUtf8Printable(error));
            showNotice(MediaFailure::stageText(MediaFailure::Kind::Unopened));
        }
    }
    m_announcer->shown(SpokenItem::text(index));
    emit presented();
}

// The curtain, the transport and the announcer always change together; isBlack reads only the
// curtain.
void PlayerController::setBlack(bool black)
{
    if (black)
        m_pages->curtain->cover();
    else
        m_pages->curtain->uncover();
    m_transport->hold(black);
    m_announcer->setBlack(black);
}

bool PlayerController::isBlack() const
{
    return m_pages->curtain->covers();
}

// Connected to the page stack: only the video, picture and media pages offer the transport, the
// screens follow the page, and the quiz learns whether it is on screen.
void PlayerController::changePlayerView(int page)
{
    setTransportShown(page == PlayerPages::Video || page == PlayerPages::Picture ||
                      page == PlayerPages::Media);
    m_screens->followPage(page);
    quiz()->pageChanged(page == PlayerPages::Quiz);
}

void PlayerController::stopAndUnload()
{
    // Stopped first, then unloaded.
    m_transport->stop();
    m_transport->unload();
}

// The slot is held as a persistent index, so it follows its row while the box is open and is
// tested for validity when answered; the QPointer covers a controller deleted by then.
void PlayerController::askForMissingFile(const QString &path, const QPersistentModelIndex &slot)
{
    MessageRequest request{QMessageBox::Warning, QString::fromUtf8("Внимание!"),
                           QString::fromUtf8("Файл не найден:<br><b>") + path.toHtmlEscaped() +
                               QString::fromUtf8("</b><br> Попробуйте открыть его заново или заменить другим "
                                                 "файлом."),
                           QMessageBox::Open | QMessageBox::Ignore, QMessageBox::Ignore};
    // The box does not hold the program: a remote command that brought it up is answered and
    // later ones go on while it is open. Open replaces the file of the slot that failed.
    QPointer<PlayerController> self(this);
    MessageSeam::ask(m_form, request, [self, slot](QMessageBox::StandardButton button) {
        if (self && button == QMessageBox::Open && slot.isValid() && self->m_scenario)
            self->m_scenario->replaceFile(slot);
    });
}

void PlayerController::clearHeading()
{
    // The pane's heading would otherwise still name the item shown before, also full screen.
    if (m_title)
        m_title->clear();
}

void PlayerController::setTransportShown(bool shown)
{
    // The commands and the sliders with their time labels are switched together, so no button or
    // key stays offered without the other.
    m_transport->offerCommands(shown);
    for (QWidget *widget : qAsConst(m_transportWidgets))
        widget->setVisible(shown);
}

void PlayerController::showNotice(const QString &text)
{
    m_pages->notice->showText(text);
    // Called after the notice is shown, so the notice does not rise above the curtain.
    m_pages->curtain->stayOnTop();
}
