// The scenario playing by itself through the real window, with the play-scenario toggle on:
//   - the gap from the out point of a slot to the next slot on screen (its first frame at or
//     past its in point painted): the next fragment of the same film, of another film, a film
//     after a sound, a collection fragment after a file, and a fragment whose in point lies 500
//     frames past its key frame; with the next slot armed beside the same chains unarmed in the
//     same run (goal: the armed gap's p95 at most one frame plus 40 ms);
//   - Next by hand to the first frame of the next fragment on screen, armed beside unarmed
//     (goal: p95 at most 80 ms);
//   - a soak of mixed slots (fragments of 0.5 to 1 s, files, sounds, stills, hidden slots and
//     slots whose file is missing) played from the first to the last: none skipped, none
//     presented twice, no stall. A still ends the advance, so the benchmark steps on from it
//     with the next button after a moment, as a presenter would.
// The media are made by ffmpeg in a temporary folder (or kept in the one --media names);
// --only gaps or soak runs one part, --slots N makes the soak that long. Run from build/bin.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "../player/benchsupport.h"
#include "advancewatch.h"
#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/slotarm.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "store/timetext.h"
#include "windowfixture.h"

namespace {

constexpr double frameMs = 40; // the films run at 25 fps
// The armed cut's goal: one frame, and what a frame may wait for the screen.
constexpr double armedGoalMs = frameMs + 40;
constexpr double nextGoalMs = 80;
// A fragment of at most a second that has not gone on by then has stalled.
constexpr int stallMs = 20000;
// How long a still stays before the benchmark steps on from it.
constexpr int stillMs = 150;

const QString filmA = QStringLiteral("FA");
const QString filmB = QStringLiteral("FB");
constexpr double filmSeconds = 24;
constexpr int videoRows = 48;
constexpr int audioRows = 8;
constexpr double soundSeconds = 10;
// The film whose only key frame is its first: every in point of its fragments lies 500 frames
// or more past it.
constexpr double deepSeconds = 24;
constexpr qint64 deepFromMs = 20000;

QString timeText(qint64 ms)
{
    return QString::asprintf("%d:%02d:%02d.%03d", int(ms / 3600000), int(ms / 60000 % 60),
                             int(ms / 1000 % 60), int(ms % 1000));
}

QByteArray pictureBytes(int seed)
{
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 53 % 360, 150, 200));
    QPainter(&image).fillRect(40, 40, 200, 120, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Video row i: films A and B in turn, 0.5 to 1 s long, in points spread over the film so that
// most of them need a seek into a group of pictures.
VideoRow videoRow(int i)
{
    const qint64 length = 500 + i * 113 % 501;
    const qint64 in = 600 + qint64(i) * 2371 % qint64((filmSeconds - 2) * 1000);
    return {QStringLiteral("V%1").arg(i),
            i % 2 ? filmB : filmA,
            QStringLiteral("Фрагмент %1").arg(i),
            timeText(in),
            timeText(in + length),
            timeText(length),
            {},
            {}};
}

// The program folder: the collection (two 1080p films, their fragments, sounds, pictures, a
// question) and the files a scenario adds (a 1080p clip, a tone, a picture).
bool makeMedia(const QString &dir)
{
    const QString app = dir + QStringLiteral("/app");
    if (!QDir().mkpath(app + QStringLiteral("/dbs/video")) ||
        !QDir().mkpath(dir + QStringLiteral("/media")) || !linkDataFiles(app))
        return false;
    FixtureCollection c;
    c.product.Uin = QStringLiteral("ADVANCE");
    c.product.Name = QString::fromUtf8("Переходы");
    FilmSpec spec;
    spec.fps = 25;
    spec.size = QSize(1920, 1080);
    spec.keyInterval = 125;
    spec.seconds = filmSeconds;
    for (const QString &film : {filmA, filmB}) {
        std::fprintf(stderr, "making film %s (1080p, %.0f s)...\n", qPrintable(film), filmSeconds);
        const QString error =
            makeTestFilm(app + QStringLiteral("/dbs/video/") + film + QStringLiteral(".mp4"), spec);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        c.films.push_back({film, film, {}, {}, {}, {}, timeText(qint64(filmSeconds * 1000)), {}, {}});
    }
    for (int i = 0; i < videoRows; ++i)
        c.videos.push_back(videoRow(i));
    const QString tone = dir + QStringLiteral("/media/tone10.mp3");
    if (!makeTestSound(tone, soundSeconds).isEmpty())
        return false;
    QFile toneFile(tone);
    if (!toneFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sound = toneFile.readAll();
    for (int i = 0; i < audioRows; ++i) {
        const qint64 in = 300 + i * 1100;
        const qint64 length = 500 + i * 71 % 501;
        c.audios.push_back({QStringLiteral("A%1").arg(i),
                            QStringLiteral("Звук %1").arg(i),
                            timeText(in),
                            timeText(in + length),
                            timeText(length),
                            pictureBytes(i),
                            sound,
                            {}});
    }
    for (int i = 0; i < 2; ++i)
        c.images.push_back(
            {QStringLiteral("I%1").arg(i), QStringLiteral("Картина %1").arg(i), pictureBytes(10 + i)});
    c.quizzes.push_back({QStringLiteral("Q1"), QString::fromUtf8("Что растёт в лесу?"),
                         QString::fromUtf8("Берёза\nКит"), QString::fromUtf8("Берёза"), 0});
    QString error = writeCollection(app + QStringLiteral("/dbs/advance.db"), c);
    // The files a scenario adds: 1.5 s long, so their slots (whole seconds) end at 1 s.
    spec.seconds = 1.5;
    spec.keyInterval = 25;
    if (error.isEmpty())
        error = makeTestFilm(dir + QStringLiteral("/media/clip.mp4"), spec);
    if (error.isEmpty())
        error = makeTestSound(dir + QStringLiteral("/media/tone.mp3"), 1.5);
    spec.seconds = deepSeconds;
    spec.keyInterval = int(deepSeconds * 25) + 1;
    if (error.isEmpty()) {
        std::fprintf(stderr, "making a film with one key frame (1080p, %.0f s)...\n", deepSeconds);
        error = makeTestFilm(dir + QStringLiteral("/media/deep.mp4"), spec);
    }
    QFile still(dir + QStringLiteral("/media/picture.png"));
    if (error.isEmpty() && !(still.open(QIODevice::WriteOnly) && still.write(pictureBytes(20)) > 0))
        error = QStringLiteral("cannot write the picture");
    if (!error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return error.isEmpty();
}

// What a scenario slot is made of.
struct SlotPlan
{
    enum What { Video, Audio, Image, Question, Clip, Tone, Picture, Title, Missing, Deep } what;
    int row = 0; // the collection row (V, A or I number)
    bool hidden = false;
};

// The program with the benchmark's collection open.
class Window
{
public:
    explicit Window(const QString &dir)
        : m_dir(dir)
        , m_app(nullptr, dir + QStringLiteral("/app"))
    {
        if (m_app.start({}) || !waitUntilLoaded(m_app.ui()->collections()))
            return;
        m_ok = true;
        m_watch = std::make_unique<AdvanceWatch>(ui());
        QApplication::setActiveWindow(m_app.mainWindow());
    }
    bool ok() const { return m_ok; }
    MainUi *ui() const { return m_app.ui(); }
    AdvanceWatch &watch() { return *m_watch; }
    Transport *transport() const { return ui()->player()->transport(); }
    SlotArm *arm() const { return ui()->player()->slotArm(); }
    void setArming(bool on) { arm()->setEnabled(on); }

    // The time from a double-click on video fragment row of the library to its first frame at
    // or past its in point on screen; the fragment then plays to its end. -1 when it never showed.
    double startFromLibrary(int row)
    {
        const QModelIndex index = recordIndex(Section::Video, row);
        const qint64 inUs = timeStr2MlSecUs(index);
        QElapsedTimer clock;
        double shown = -1;
        auto painted = QObject::connect(ui()->player()->pages()->videoView, &VideoFrameItem::framePainted,
                                        [&](qint64 start) {
                                            if (shown < 0 && start >= inUs)
                                                shown = clock.nsecsElapsed() / 1e6;
                                        });
        bool ended = false;
        auto end = QObject::connect(transport(), &Transport::fragmentEnded, [&ended] { ended = true; });
        ui()->library()->stack()->setCurrentIndex(Section::Video);
        clock.start();
        bench::doubleClick(ui()->library()->view(Section::Video), index.row());
        bench::runUntil([&] { return ended; }, stallMs);
        QObject::disconnect(painted);
        QObject::disconnect(end);
        return shown;
    }

    // A new scenario of the planned slots, the hidden ones hidden.
    void build(const std::vector<SlotPlan> &plan)
    {
        ScnsPane *pane = ui()->scenario();
        pane->resetScenario();
        std::vector<std::unique_ptr<QStandardItem>> slots_;
        for (const SlotPlan &slot : plan)
            slots_.push_back(make(slot));
        {
            auto operation = pane->editor()->begin();
            pane->editor()->insertSlots(0, std::move(slots_), QStringLiteral("bench"));
        }
        for (size_t row = 0; row < plan.size(); ++row)
            ui()->scenario()->view()->setRowHidden(int(row), plan.at(row).hidden);
    }

    // Plays the scenario from its first slot with the toggle on until its last visible slot has
    // ended; steps on by hand from stills and stalls. Returns the stalls.
    int play(int lastShown)
    {
        auto *toggle = m_app.mainWindow()->findChild<QAbstractButton *>(QStringLiteral("tbPlayScns"));
        auto *next = m_app.mainWindow()->findChild<QAbstractButton *>(QStringLiteral("nextScnButton"));
        if (!toggle->isChecked())
            toggle->click();
        m_watch->reset();
        m_watch->markByHand();
        bench::doubleClick(ui()->scenario()->view(), 0);
        int stalls = 0;
        int endedBefore = 0;
        qint64 quietSince = m_watch->now();
        size_t seen = 0;
        bench::runUntil(
            [&] {
                const auto &presented = m_watch->presented();
                if (presented.size() != seen || m_watch->ended() != endedBefore) {
                    seen = presented.size();
                    endedBefore = m_watch->ended();
                    quietSince = m_watch->now();
                }
                if (presented.empty())
                    return false;
                const AdvanceWatch::Presentation &last = presented.back();
                const bool still = last.shows == AdvanceWatch::Shows::Still;
                const bool over = still || last.ended;
                if (last.row >= lastShown && over)
                    return true;
                const double quietMs = (m_watch->now() - quietSince) / 1e6;
                if ((still && quietMs > stillMs) || quietMs > stallMs) {
                    if (!still) {
                        ++stalls;
                        std::fprintf(stderr, "  stall at row %d\n", last.row);
                    }
                    m_watch->markByHand();
                    next->click();
                    quietSince = m_watch->now();
                }
                return false;
            },
            60 * 60 * 1000);
        toggle->click();
        return stalls;
    }

    // Presents the first slot of the plan with the toggle off, then steps with the next button
    // once each fragment has ended (and, armed, the next slot is ready): the time from each
    // step to the next fragment's first frame at or past its in point on screen.
    std::vector<double> stepByHand(const std::vector<SlotPlan> &plan)
    {
        auto *toggle = m_app.mainWindow()->findChild<QAbstractButton *>(QStringLiteral("tbPlayScns"));
        auto *next = m_app.mainWindow()->findChild<QAbstractButton *>(QStringLiteral("nextScnButton"));
        if (toggle->isChecked())
            toggle->click();
        build(plan);
        m_watch->reset();
        std::vector<double> steps;
        for (size_t row = 0; row < plan.size(); ++row) {
            const size_t at = m_watch->presented().size();
            m_watch->markByHand();
            if (row == 0)
                bench::doubleClick(ui()->scenario()->view(), 0);
            else
                next->click();
            const auto &presented = m_watch->presented();
            bench::runUntil([&] { return presented.size() > at && presented.at(at).shownNs >= 0; }, stallMs);
            if (presented.size() <= at || presented.at(at).shownNs < 0) {
                std::fprintf(stderr, "  no frame after a step to row %zu\n", row);
                continue;
            }
            if (row > 0)
                steps.push_back((presented.at(at).shownNs - presented.at(at).presentedNs) / 1e6);
            bool ended = false;
            auto end = QObject::connect(transport(), &Transport::fragmentEnded, [&ended] { ended = true; });
            bench::runUntil([&] { return ended; }, stallMs);
            QObject::disconnect(end);
            if (row + 1 < plan.size() && arm()->isEnabled()) {
                const QModelIndex coming = ui()->scenario()->model()->index(int(row) + 1, 0);
                bench::runUntil(
                    [&] { return arm()->state() == SlotArm::State::Ready && arm()->holds(coming); }, stallMs);
            }
        }
        return steps;
    }

private:
    QModelIndex recordIndex(int section, int row) const
    {
        const QString uin = (section == Section::Video    ? QStringLiteral("V%1")
                             : section == Section::Audio  ? QStringLiteral("A%1")
                             : section == Section::Images ? QStringLiteral("I%1")
                                                          : QStringLiteral("Q%1"))
                                .arg(section == Section::Questions ? row + 1 : row);
        QStandardItemModel *model = ui()->model(section);
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r)->data(Role::UIN).toString() == uin)
                return model->index(r, 0);
        }
        return {};
    }
    static qint64 timeStr2MlSecUs(const QModelIndex &index)
    {
        return timeStr2MlSec(index.data(Role::TimeIn).toString()) * 1000;
    }
    // A collection record travels the way a drag from the library carries it.
    std::unique_ptr<QStandardItem> record(int section, int row) const
    {
        const std::unique_ptr<QMimeData> data(ui()->model(section)->mimeData({recordIndex(section, row)}));
        std::vector<std::unique_ptr<QStandardItem>> records = ScnsModelClass::records(data.get());
        return std::move(records.front());
    }

    std::unique_ptr<QStandardItem> make(const SlotPlan &slot) const
    {
        const QString media = m_dir + QStringLiteral("/media/");
        std::unique_ptr<QStandardItem> item;
        switch (slot.what) {
        case SlotPlan::Video:
            return record(Section::Video, slot.row);
        case SlotPlan::Audio:
            return record(Section::Audio, slot.row);
        case SlotPlan::Image:
            return record(Section::Images, slot.row);
        case SlotPlan::Question:
            return record(Section::Questions, 0);
        case SlotPlan::Clip:
        case SlotPlan::Tone:
        case SlotPlan::Missing:
            item = SlotBuilder::fileSlot(media + (slot.what == SlotPlan::Clip   ? QStringLiteral("clip.mp4")
                                                  : slot.what == SlotPlan::Tone ? QStringLiteral("tone.mp3")
                                                                                : QStringLiteral("gone.mp4")),
                                         slot.what == SlotPlan::Tone ? Kind::AudioFragment
                                                                     : Kind::VideoFragment);
            // What the duration probe gives a 1.5 s file; a missing one has none.
            SlotBuilder::setDuration(item.get(), slot.what == SlotPlan::Missing ? QStringLiteral("0:00:00")
                                                                                : QStringLiteral("0:00:01"));
            return item;
        case SlotPlan::Deep:
            item = SlotBuilder::fileSlot(media + QStringLiteral("deep.mp4"), Kind::VideoFragment);
            SlotBuilder::setDuration(item.get(), timeText(qint64(deepSeconds * 1000)));
            item->setData(timeText(deepFromMs + slot.row % 6 * 600), Role::TimeIn);
            item->setData(timeText(deepFromMs + slot.row % 6 * 600 + 500), Role::TimeOut);
            return item;
        case SlotPlan::Picture:
            return SlotBuilder::fileSlot(media + QStringLiteral("picture.png"), Kind::Image);
        case SlotPlan::Title:
            return SlotBuilder::titleSlot(QString::fromUtf8("Перемена"), QStringLiteral("t%1").arg(slot.row));
        }
        return item;
    }

    QString m_dir;
    LoventaApp m_app;
    bool m_ok = false;
    std::unique_ptr<AdvanceWatch> m_watch;
};

} // namespace

namespace {

struct Figures
{
    std::vector<double> gaps;
    // The gap into each slot of a chain, by the slot's place in the chain and its round.
    std::map<std::pair<int, int>, double> byPlace;
    int byPosition = 0;
};

// What a chain's advances took: the gaps into a film fragment after a slot that counts.
void addGaps(Window &window, int round, const std::vector<SlotPlan> &plan,
             const std::function<bool(const SlotPlan &)> &counted, Figures &figures)
{
    window.build(plan);
    window.play(int(plan.size()) - 1);
    const auto &presented = window.watch().presented();
    for (const AdvanceWatch::Gap &gap : window.watch().gaps()) {
        const AdvanceWatch::Presentation &before = presented.at(gap.at - 1);
        if (!counted(plan.at(size_t(before.row))) ||
            presented.at(gap.at).shows != AdvanceWatch::Shows::Picture)
            continue;
        figures.gaps.push_back(gap.ms);
        figures.byPlace[{round, presented.at(gap.at).row}] = gap.ms;
        figures.byPosition += before.byPosition;
    }
}

void gapLine(const char *what, const Figures &armed, const Figures &unarmed)
{
    const double p95 = bench::percentile(armed.gaps, 0.95);
    // Armed less unarmed into the same slot: what arming saves, with less of the machine's noise.
    std::vector<double> saved;
    for (const auto &gap : armed.byPlace) {
        if (unarmed.byPlace.count(gap.first))
            saved.push_back(unarmed.byPlace.at(gap.first) - gap.second);
    }
    std::printf("  %-36s n %2zu  p50 %6.1f  p95 %6.1f ms   floor (unarmed) n %2zu  p50 %6.1f  p95 %6.1f ms"
                "   goal p95 <= %.0f ms %-6s  saved %+7.1f ms",
                what, armed.gaps.size(), bench::percentile(armed.gaps, 0.5), p95, unarmed.gaps.size(),
                bench::percentile(unarmed.gaps, 0.5), bench::percentile(unarmed.gaps, 0.95), armedGoalMs,
                p95 <= armedGoalMs ? "met" : "MISSED", bench::percentile(saved, 0.5));
    if (armed.byPosition + unarmed.byPosition)
        std::printf(", %d ended by position", armed.byPosition + unarmed.byPosition);
    std::printf("\n");
}

// The library rows of the same-film and another-film chains.
int sameFilmRow(int i)
{
    return i * 14 % videoRows;
}
int otherFilmRow(int i)
{
    return i * 5 % videoRows;
}

// The chains, armed and unarmed in turn, a few slots of each per round, so that a machine busy
// for a while weighs on both alike.
void runGaps(Window &window)
{
    constexpr int rounds = 3;
    constexpr int perRound = 7;
    enum Chain { Same, Other, AfterSound, AfterFile, Deep, Chains };
    const char *names[Chains] = {"next fragment of the same film", "next fragment of another film",
                                 "a film after a sound", "a collection fragment after a file",
                                 "in point 500 frames past a key frame"};
    Figures figures[Chains][2];
    const auto any = [](const SlotPlan &) { return true; };
    const auto sound = [](const SlotPlan &s) {
        return s.what == SlotPlan::Audio || s.what == SlotPlan::Tone;
    };
    const auto file = [](const SlotPlan &s) { return s.what == SlotPlan::Clip; };
    std::vector<double> next[2];
    for (int round = 0; round < rounds; ++round) {
        std::fprintf(stderr, "round %d of %d...\n", round + 1, rounds);
        const int first = 1 + round * perRound;
        std::vector<SlotPlan> plans[Chains];
        for (int i = first - 1; i < first + perRound; ++i) {
            plans[Same].push_back({SlotPlan::Video, sameFilmRow(i)});
            plans[Other].push_back({SlotPlan::Video, otherFilmRow(i)});
        }
        for (int i = first; i < first + perRound; ++i) {
            // Collection sounds and sound files in turn.
            plans[AfterSound].push_back(i % 2 ? SlotPlan{SlotPlan::Tone}
                                              : SlotPlan{SlotPlan::Audio, i / 2 % audioRows});
            plans[AfterSound].push_back({SlotPlan::Video, otherFilmRow(i)});
            plans[AfterFile].push_back({SlotPlan::Clip});
            plans[AfterFile].push_back({SlotPlan::Video, otherFilmRow(i)});
            plans[Deep].push_back({SlotPlan::Clip});
            plans[Deep].push_back({SlotPlan::Deep, i});
        }
        for (int chain = 0; chain < Chains; ++chain) {
            const auto &counted = chain == AfterSound                   ? sound
                                  : chain == AfterFile || chain == Deep ? file
                                                                        : any;
            // Which goes first changes with the round.
            for (int turn = 0; turn < 2; ++turn) {
                const bool armed = (turn + round) % 2 == 0;
                window.setArming(armed);
                addGaps(window, round, plans[chain], counted, figures[chain][armed ? 0 : 1]);
            }
        }
        for (int turn = 0; turn < 2; ++turn) {
            const bool armed = (turn + round) % 2 == 0;
            window.setArming(armed);
            const std::vector<double> steps = window.stepByHand(plans[Other]);
            next[armed ? 0 : 1].insert(next[armed ? 0 : 1].end(), steps.begin(), steps.end());
        }
    }
    window.setArming(true);
    std::printf(
        "Automatic advance, the out point of slot n to the first frame of slot n+1 on screen (1080p\n"
        "H.264 25 fps, key frame every 5 s, the last chain's film only at its start), the next slot armed;\n"
        "the floor: the same chains in the same run unarmed; saved: the median of unarmed less armed\n"
        "into the same slot:\n");
    for (int chain = 0; chain < Chains; ++chain)
        gapLine(names[chain], figures[chain][0], figures[chain][1]);
    const double nextP95 = bench::percentile(next[0], 0.95);
    std::printf("Next by hand to the next fragment's first frame on screen (another film):\n"
                "  %-36s n %2zu  p50 %6.1f  p95 %6.1f ms   floor (unarmed) n %2zu  p50 %6.1f  p95 %6.1f ms"
                "   goal p95 <= %.0f ms %s\n",
                "armed", next[0].size(), bench::percentile(next[0], 0.5), nextP95, next[1].size(),
                bench::percentile(next[1], 0.5), bench::percentile(next[1], 0.95), nextGoalMs,
                nextP95 <= nextGoalMs ? "met" : "MISSED");
    std::fflush(stdout);
}

// A scenario of count mixed slots, the first and the last a collection fragment; runs of up to
// six hidden slots and single slots whose file is missing.
std::vector<SlotPlan> soakPlan(int count)
{
    QRandomGenerator random(20261214);
    std::vector<SlotPlan> plan;
    plan.push_back({SlotPlan::Video, 0});
    while (int(plan.size()) < count - 1) {
        const int pick = int(random.bounded(100));
        SlotPlan slot{SlotPlan::Video, int(random.bounded(videoRows))};
        if (pick >= 52 && pick < 60)
            slot = {SlotPlan::Clip};
        else if (pick < 64)
            slot = {SlotPlan::Tone};
        else if (pick < 70)
            slot = {SlotPlan::Audio, int(random.bounded(audioRows))};
        else if (pick < 72)
            slot = {SlotPlan::Image, int(random.bounded(2))};
        else if (pick < 74)
            slot = {SlotPlan::Picture};
        else if (pick < 76)
            slot = {SlotPlan::Title, int(plan.size())};
        else if (pick < 77)
            slot = {SlotPlan::Question};
        else if (pick < 80)
            slot = {SlotPlan::Missing};
        if (pick >= 80 && pick < 90) {
            // A run of hidden slots of any kind.
            const int run = 1 + int(random.bounded(6));
            for (int i = 0; i < run && int(plan.size()) < count - 1; ++i) {
                SlotPlan hidden{i % 2 ? SlotPlan::Tone : SlotPlan::Video, int(random.bounded(videoRows))};
                hidden.hidden = true;
                plan.push_back(hidden);
            }
            continue;
        }
        plan.push_back(slot);
    }
    plan.push_back({SlotPlan::Video, videoRows - 1});
    return plan;
}

void runSoak(Window &window, int count)
{
    const std::vector<SlotPlan> plan = soakPlan(count);
    std::vector<int> expected;
    int hidden = 0, missing = 0, stills = 0;
    for (size_t row = 0; row < plan.size(); ++row) {
        const SlotPlan &slot = plan.at(row);
        hidden += slot.hidden;
        missing += slot.what == SlotPlan::Missing;
        if (slot.hidden || slot.what == SlotPlan::Missing)
            continue;
        expected.push_back(int(row));
        stills += slot.what == SlotPlan::Image || slot.what == SlotPlan::Picture ||
                  slot.what == SlotPlan::Title || slot.what == SlotPlan::Question;
    }
    std::fprintf(stderr, "soak of %d slots...\n", count);
    window.build(plan);
    QElapsedTimer wall;
    wall.start();
    const int stalls = window.play(int(plan.size()) - 1);
    const double seconds = wall.elapsed() / 1000.0;

    const auto &presented = window.watch().presented();
    std::map<int, int> times;
    std::vector<int> order;
    int advances = 0;
    for (const AdvanceWatch::Presentation &p : presented) {
        ++times[p.row];
        order.push_back(p.row);
        advances += !p.byHand;
    }
    int skipped = 0, twice = 0, unwanted = 0;
    for (int row : expected) {
        skipped += times.count(row) == 0;
        twice += times.count(row) && times.at(row) > 1;
    }
    for (const auto &seen : times) {
        const SlotPlan &slot = plan.at(size_t(seen.first));
        unwanted += slot.hidden || slot.what == SlotPlan::Missing;
    }
    const bool inOrder = std::is_sorted(order.begin(), order.end());
    double longest = 0;
    int longestAt = -1;
    for (const AdvanceWatch::Gap &gap : window.watch().gaps()) {
        if (gap.ms > longest) {
            longest = gap.ms;
            longestAt = presented.at(gap.at).row;
        }
    }
    std::printf(
        "Soak: %d slots (%zu to present, %d stills stepped past by hand, %d hidden, %d with a missing\n"
        "file) played by themselves in %.0f s:\n"
        "  skipped %d   presented twice %d   hidden or missing presented %d   in order %s   stalls %d\n"
        "  (goal: 0, 0, 0, yes, 0)\n"
        "  advances %d, longest gap %.1f ms (into row %d)\n",
        count, expected.size(), stills, hidden, missing, seconds, skipped, twice, unwanted,
        inOrder ? "yes" : "NO", stalls, advances, longest, longestAt);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    bench::headless();
    if (qEnvironmentVariableIsEmpty("LOVENTA_REMOTE_PORT"))
        qputenv("LOVENTA_REMOTE_PORT", "0");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    // A missing-file message would be a fault here; it is answered and counted.
    int messages = 0;
    MessageSeam::setAnswerer([&messages](const MessageRequest &request) {
        ++messages;
        std::fprintf(stderr, "  message: %s\n", qPrintable(request.text));
        return QMessageBox::Ignore;
    });

    QString only;
    QString mediaDir;
    int soakCount = 240;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--only"))
            only = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--media"))
            mediaDir = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--slots"))
            soakCount = qMax(3, args.at(i + 1).toInt());
    }
    QTemporaryDir temporary;
    const QString dir = mediaDir.isEmpty() ? temporary.path() : mediaDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
    QSettings().clear();
    if (!QFileInfo::exists(dir + QStringLiteral("/app/dbs/advance.db")) && !makeMedia(dir)) {
        std::fprintf(stderr, "bench_advance: cannot make the media (ffmpeg is needed)\n");
        return 1;
    }
    Window window(dir);
    if (!window.ok()) {
        std::fprintf(stderr, "bench_advance: the program did not start\n");
        return 1;
    }
    std::printf("(2 shared cores under other builds: the figures are noisy)\n");
    if (only.isEmpty() || only == QLatin1String("gaps"))
        runGaps(window);
    if (only.isEmpty() || only == QLatin1String("soak"))
        runSoak(window, soakCount);
    std::printf("Messages shown: %d (goal 0)\n", messages);
    return 0;
}
