// What the class sees in the real window: the stage's palette in both themes, docked and full
// screen; nothing playing behind a still; the presenter's keys; the black stage.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "player/playercontroller.h"
#include "player/playernotice.h"
#include "player/playerpages.h"
#include "player/playerscreens.h"
#include "player/stagecurtain.h"
#include "player/transport.h"
#include "quiz/qanswerlist.h"
#include "quiz/quizpage.h"
#include "scenario/list/qscnslistviewclass.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/slotbuilder.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "shell/panecontroller.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

namespace {

// Each channel is scaled to 0–1 and linearised, then weighted; white gives 1.0 and black gives 0.
double luminance(const QColor &colour)
{
    auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// Gives 1 for equal colours and (1 + 0.05) / (0 + 0.05) = 21 for white on black.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The background is the colour most pixels have; the text is the pixel that stands out most.
struct Painted
{
    QColor background;
    QColor text;
    double ratio = 1;
};

// Counts each colour over all pixels and takes the most common as the background. The text is the
// colour with the highest contrast against it. An image of one colour keeps ratio 1 and an invalid
// text colour, which the black-stage checks rely on.
Painted measure(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    }
    Painted painted;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            painted.background = QColor(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(QColor(it.key()), painted.background);
        // Strictly greater, so the background itself, at ratio 1, never becomes the text.
        if (ratio > painted.ratio) {
            painted.ratio = ratio;
            painted.text = QColor(it.key());
        }
    }
    return painted;
}

} // namespace

// One LoventaApp serves every test. It is built in initTestCase over a temporary data directory
// and brought back to a plain state by cleanup after each test.
class TestStage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readableInBothThemes_data();
    void readableInBothThemes();
    void nothingPlaysBehindAStill_data();
    void nothingPlaysBehindAStill();
    void presenterKeys_data();
    void presenterKeys();
    void blackStageHoldsTheNextSlot();
    void blackStageKeepsAPausedFilmPaused();
    void spaceOnAPlayingFilmSteps();
    void dialogsKeepTheirKeys();

private:
    // Replaces the scenario with these slots.
    void lesson(std::vector<std::unique_ptr<QStandardItem>> slots_);
    // A video-fragment slot for a file under media/, given the six seconds that the test films
    // last.
    std::unique_ptr<QStandardItem> film(const QString &name) const;
    // Makes the row current in the scenario view before presenting it, so the list and the stage
    // agree on the current slot.
    void presentSlot(int row);
    // Waits a little and tells whether any medium moved meanwhile.
    bool somethingPlays(int withinMs);
    // Puts the keyboard on widget in its window and sends key there.
    void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The library item of that section named so.
    QModelIndex libraryItem(int section, const QString &name) const;

    // Finds a widget by object name anywhere in the main window.
    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }
    // Reads the widget's own hidden flag, so the answer does not depend on whether its parents are
    // shown.
    bool shown(const char *name) const { return !child<QWidget>(name)->isHidden(); }
    MainUi *ui() const { return m_app->ui(); }
    PlayerController *player() const { return m_app->ui()->player(); }
    Transport *transport() const { return m_app->ui()->player()->transport(); }

    // Data root handed to the application; holds dbs/, dbs/video/ and media/.
    QTemporaryDir m_dir;
    LoventaApp *m_app = nullptr;
};

void TestStage::initTestCase()
{
    // QSettings() below uses these names, so they are set first; clearing keeps settings from
    // earlier runs out.
    QCoreApplication::setApplicationName(QStringLiteral("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QSettings().clear();
    QVERIFY(linkDataFiles(m_dir.path()));
    // Only F1's film is made here; F2 has no file, which the notice rows rely on.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dbs/video")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("media")));
    FilmSpec spec;
    spec.seconds = 6;
    QCOMPARE(makeTestFilm(m_dir.filePath(QStringLiteral("dbs/video/F1.mp4")), spec), QString());
    for (const char *name : {"media/a.mp4", "media/b.mp4"})
        QCOMPARE(makeTestFilm(m_dir.filePath(QString::fromLatin1(name)), spec), QString());
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("media/birch.png")), picture(64, 48)));
    QVERIFY(writeFixtureFile(m_dir.filePath(QStringLiteral("media/zones.html")),
                             "<html><head><title>Зоны</title></head><body><p>Тундра</p></body></html>"));

    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Природа");
    c.films = {
        {QStringLiteral("F1"), QStringLiteral("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:06"), {}, {}}};
    // V1 is a fragment of F1 from 0.5 s to 5.5 s. V2 belongs to F2, whose film is absent, so
    // playing it shows the notice.
    c.videos = {{QStringLiteral("V1"),
                 QStringLiteral("F1"),
                 QStringLiteral("Белка"),
                 QStringLiteral("0:00:00.500"),
                 QStringLiteral("0:00:05.500"),
                 QStringLiteral("0:00:05"),
                 {},
                 {}},
                {QStringLiteral("V2"),
                 QStringLiteral("F2"),
                 QStringLiteral("Бобр"),
                 QStringLiteral("0:00:00"),
                 QStringLiteral("0:00:01"),
                 QStringLiteral("0:00:01"),
                 {},
                 {}}};
    c.texts = {{QStringLiteral("T1"), QStringLiteral("Глава первая"), {}, {}}};
    // Two answers, the first of them right; the quiz rows measure both after checking.
    c.quizzes = {{QStringLiteral("Q1"), QStringLiteral("Кто живёт в лесу?"),
                  QStringLiteral("Лиса живёт в лесу\nКит живёт в лесу"), QStringLiteral("Лиса живёт в лесу"),
                  0}};
    QCOMPARE(writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), c), QString());
    // Every message box is answered with OK at once, so none waits for a hand.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    m_app = new LoventaApp(nullptr, m_dir.path());
    // start() gives an empty optional on success.
    QCOMPARE(m_app->start({}), std::nullopt);
    QVERIFY(waitUntilLoaded(ui()->collections()));
    // The virtual screen is small; the docked stage gets room for a question and its answers.
    m_app->mainWindow()->resize(1600, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
}

void TestStage::cleanupTestCase()
{
    // The application goes before the answerer is reset, so anything it asks while closing is
    // still answered.
    delete m_app;
    MessageSeam::setAnswerer({});
}

void TestStage::init()
{
    // Each test starts with the main window active, so its keys and shortcuts reach it.
    QApplication::setActiveWindow(m_app->mainWindow());
}

void TestStage::cleanup()
{
    // playerFullScreen() toggles, so it is called here only when the player is full screen.
    if (player()->screens()->isPlayerFullScreen())
        player()->screens()->playerFullScreen();
    player()->setBlack(false);
    ui()->themLD(false);
    child<QLineEdit>("lineEdit")->clear();
    // The next test starts with no medium loaded.
    transport()->unload();
}

// The operation from begin() lives until the method returns, so the insert happens inside it.
void TestStage::lesson(std::vector<std::unique_ptr<QStandardItem>> slots_)
{
    ui()->clearScns();
    ScnsEditor *editor = ui()->scenario()->editor();
    auto operation = editor->begin();
    QVERIFY(operation);
    editor->insertSlots(0, std::move(slots_), QStringLiteral("lesson"));
}

std::unique_ptr<QStandardItem> TestStage::film(const QString &name) const
{
    auto slot = SlotBuilder::fileSlot(m_dir.filePath(QStringLiteral("media/") + name), Kind::VideoFragment);
    SlotBuilder::setDuration(slot.get(), QStringLiteral("0:00:06"));
    return slot;
}

// The first item whose display text equals name exactly. If none matches, the index is invalid.
QModelIndex TestStage::libraryItem(int section, const QString &name) const
{
    QStandardItemModel *model = ui()->model(section);
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.value(0);
}

void TestStage::presentSlot(int row)
{
    const QModelIndex slot = ui()->scenario()->model()->index(row, 0);
    ui()->scenario()->view()->setCurrentIndex(slot);
    ui()->scenario()->present(slot, ui()->scenario()->view());
}

// True once the player is playing and its position has moved more than 100 ms past where it was at
// the call. False if that does not happen within withinMs.
bool TestStage::somethingPlays(int withinMs)
{
    const qint64 from = transport()->player()->position();
    return QTest::qWaitFor(
        [&] {
            return transport()->player()->state() == QMediaPlayer::PlayingState &&
                   transport()->player()->position() > from + 100;
        },
        withinMs);
}

void TestStage::press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the focus widget of the active window, so the window is activated before focus is
    // set.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

void TestStage::readableInBothThemes_data()
{
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("what");
    // Wrong answers of a checked question are faded on purpose; they stay readable.
    QTest::addColumn<double>("least");
    // Two themes times two placements times six items gives 24 rows. Every item needs 7:1 except a
    // wrong answer after checking, which needs 4.5:1.
    for (bool light : {false, true}) {
        for (bool full : {false, true}) {
            const char *theme = light ? "light" : "dark";
            const char *where = full ? "full screen" : "docked";
            for (const char *what : {"title", "question", "answer", "right answer checked", "notice"})
                QTest::addRow("%s, %s: %s", theme, where, what)
                    << light << full << QString::fromLatin1(what) << 7.0;
            QTest::addRow("%s, %s: wrong answer checked", theme, where)
                << light << full << QStringLiteral("wrong answer checked") << 4.5;
        }
    }
}

void TestStage::readableInBothThemes()
{
    QFETCH(bool, light);
    QFETCH(bool, full);
    QFETCH(QString, what);
    QFETCH(double, least);
    ui()->themLD(light);
    QCOMPARE(ui()->lightTheme(), light);
    // Entering full screen returns true.
    if (full)
        QVERIFY(player()->screens()->playerFullScreen());
    PlayerPages *pages = player()->pages();
    QWidget *measured = nullptr;
    QRect area;
    if (what == QLatin1String("title")) {
        ui()->viewTitle(ui()->model(Section::Titles)->index(0, 0));
        measured = pages->TitleView;
    } else if (what == QLatin1String("notice")) {
        // A fragment whose film is not installed.
        QTest::ignoreMessage(QtWarningMsg,
                             qUtf8Printable(QString::fromUtf8("the film of \"Бобр\" is missing: ") +
                                            m_dir.filePath(QStringLiteral("dbs/video/F2.mp4"))));
        ui()->playItem(libraryItem(Section::Video, QStringLiteral("Бобр")),
                       ui()->library()->view(Section::Video));
        measured = pages->notice;
        QCOMPARE(pages->notice->text(), QStringLiteral("Файл не найден"));
    } else {
        ui()->playItem(ui()->model(Section::Questions)->index(0, 0),
                       ui()->library()->view(Section::Questions));
        QuizPage *quiz = pages->QuizView;
        measured = quiz->QuizLable;
        if (what != QLatin1String("question")) {
            // Shows the answers and, for the checked rows, checks them; only the list's own rows
            // are measured then.
            child<QAbstractButton>("tbShowQuiz_2")->click();
            if (what.endsWith(QLatin1String("checked")))
                child<QAbstractButton>("tbCheckQuiz_2")->click();
            // The row searched for has AnswerState 0 for a wrong answer and 1 for the right one.
            const int right = what.startsWith(QLatin1String("wrong")) ? 0 : 1;
            const QModelIndexList rows =
                quiz->QuizAnswerModel->match(quiz->QuizAnswerModel->index(0, 0), Role::AnswerState, right);
            QVERIFY(!rows.isEmpty());
            // A small pane shows a few answers at a time; the one measured is scrolled to.
            quiz->QuizAnswerList->scrollTo(rows.first());
            measured = quiz->QuizAnswerList->viewport();
            // Clipped to the viewport, so only the visible part of the row is grabbed.
            area = quiz->QuizAnswerList->visualRect(rows.first()) & measured->rect();
            QVERIFY(!area.isEmpty());
        }
    }
    QVERIFY(measured->isVisible());
    // For the title, the notice and the question, the whole widget is measured.
    if (area.isNull())
        area = measured->rect();
    QStackedWidget *stage = pages->stack();
    QTRY_VERIFY(stage->isVisible());
    // The grab is taken from the stack at the widget's place, so the stage's own background is
    // part of it.
    const QImage image = stage->grab(QRect(measured->mapTo(stage, area.topLeft()), area.size())).toImage();
    const Painted painted = measure(image);
    // The stage stays near black in the light theme too.
    QVERIFY2(luminance(painted.background) < 0.01, qPrintable(painted.background.name()));
    QVERIFY2(luminance(painted.text) > luminance(painted.background), qPrintable(painted.text.name()));
    QVERIFY2(painted.ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                    .arg(painted.text.name(), painted.background.name())
                                                    .arg(painted.ratio, 0, 'f', 1)));
}

void TestStage::nothingPlaysBehindAStill_data()
{
    QTest::addColumn<int>("still");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("plays");
    // The lesson: a film, a title, a question, a picture, an HTML page, another film. Still 0: the
    // film stays on the stage.
    const char *stills[] = {"the film itself", "title", "question", "picture", "HTML page"};
    for (bool paused : {false, true}) {
        const char *before = paused ? "paused" : "playing";
        // Play toggles the film itself: a playing one pauses, a paused one plays on.
        QTest::addRow("a %s film, then Play", before) << 0 << paused << QStringLiteral("play") << paused;
        QTest::addRow("a %s film, then Next", before) << 0 << paused << QStringLiteral("next") << false;
        QTest::addRow("a %s film, then a title", before) << 0 << paused << QStringLiteral("title") << false;
    }
    for (int still = 1; still <= 4; ++still) {
        for (bool paused : {false, true}) {
            const char *before = paused ? "paused" : "playing";
            QTest::addRow("%s after a %s film, then Play", stills[still], before)
                << still << paused << QStringLiteral("play") << false;
            // Only the HTML page is followed by a film.
            QTest::addRow("%s after a %s film, then Next", stills[still], before)
                << still << paused << QStringLiteral("next") << (still == 4);
            QTest::addRow("%s after a %s film, then a title", stills[still], before)
                << still << paused << QStringLiteral("title") << false;
        }
    }
}

void TestStage::nothingPlaysBehindAStill()
{
    QFETCH(int, still);
    QFETCH(bool, paused);
    QFETCH(QString, then);
    QFETCH(bool, plays);
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    slots_.push_back(film(QStringLiteral("a.mp4")));
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("Глава"), QStringLiteral("t1")));
    slots_.push_back(SlotBuilder::questionSlot(
        QStringLiteral("Сколько?"), {QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("2")}));
    slots_.push_back(SlotBuilder::fileSlot(m_dir.filePath(QStringLiteral("media/birch.png")), Kind::Image));
    slots_.push_back(SlotBuilder::htmlSlot(m_dir.filePath(QStringLiteral("media/zones.html"))));
    slots_.push_back(film(QStringLiteral("b.mp4")));
    lesson(std::move(slots_));

    presentSlot(0);
    QVERIFY(somethingPlays(10000));
    if (paused) {
        // play() returns the word of what it did: Pause on a playing film.
        QCOMPARE(ui()->play(), QStringLiteral("Pause"));
        QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
    }
    if (still > 0) {
        presentSlot(still);
        // Presenting a still drops the film's medium at once.
        QVERIFY(!transport()->hasMedium());
    }
    if (then == QLatin1String("play"))
        QCOMPARE(ui()->play(), QString::fromLatin1(still == 0 && !paused ? "Pause" : "Play"));
    else if (then == QLatin1String("next"))
        QVERIFY(ui()->nextScnSlot());
    else
        ui()->viewTitle(ui()->model(Section::Titles)->index(0, 0));

    // Ten seconds to see a film start, but only 700 ms to be sure nothing moves.
    QCOMPARE(somethingPlays(plays ? 10000 : 700), plays);
    // The film that stays on the stage keeps its transport; behind a still nothing is left that a
    // later Play could start.
    const bool transport = plays || (still == 0 && then == QLatin1String("play"));
    QCOMPARE(this->transport()->hasMedium(), transport);
    // Each player control and its copy shows exactly when a medium is loaded.
    for (const char *name :
         {"playButton", "playButton_2", "stopButton", "stopButton_2", "positionSlider", "positionSlider_2",
          "muteButton", "muteButton_2", "label_time_2", "label_time_3"})
        QVERIFY2(shown(name) == transport, name);
}

void TestStage::presenterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("where");
    // The slot current afterwards (the second one, t2, is current before) and whether the stage
    // is black.
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("black");
    struct Row
    {
        const char *name;
        int key;
        // Expected row after the key in each place; the lesson starts at row 1.
        int window, stage, full, field;
    };
    // Page keys move in every place but the search field. Arrows, Space and Backspace move only on
    // the stage and full screen. B and the period blacken everywhere but the text field.
    const Row rows[] = {{"PageDown", Qt::Key_PageDown, 2, 2, 2, 1},
                        {"PageUp", Qt::Key_PageUp, 0, 0, 0, 1},
                        {"Right", Qt::Key_Right, 1, 2, 2, 1},
                        {"Left", Qt::Key_Left, 1, 0, 0, 1},
                        {"Space", Qt::Key_Space, 1, 2, 2, 1},
                        {"Backspace", Qt::Key_Backspace, 1, 0, 0, 1},
                        {"B", Qt::Key_B, 1, 1, 1, 1},
                        {".", Qt::Key_Period, 1, 1, 1, 1}};
    for (const Row &row : rows) {
        // Only B and the period make the stage black, and never from the search field.
        const bool blacks = row.key == Qt::Key_B || row.key == Qt::Key_Period;
        QTest::addRow("%s in the window", row.name)
            << row.key << 0 << QStringLiteral("window") << row.window << blacks;
        QTest::addRow("%s on the stage", row.name)
            << row.key << 0 << QStringLiteral("stage") << row.stage << blacks;
        QTest::addRow("%s full screen", row.name)
            << row.key << 0 << QStringLiteral("full screen") << row.full << blacks;
        QTest::addRow("%s in the search field", row.name)
            << row.key << 0 << QStringLiteral("text field") << row.field << false;
    }
    // Full screen, the keyboard is with the pane, which is a window of its own.
    const std::pair<const char *, int> paneKeys[] = {
        {"PageDown", Qt::Key_PageDown}, {"Right", Qt::Key_Right}, {"Space", Qt::Key_Space}};
    for (const auto &key : paneKeys) {
        QTest::addRow("%s on a button of the full-screen pane", key.first)
            << key.second << 0 << QStringLiteral("full-screen pane") << 2 << false;
    }
    // The current slot can be renamed in place; the list is no text field until it is.
    QTest::newRow("PageDown in the scenario list")
        << int(Qt::Key_PageDown) << 0 << QStringLiteral("scenario list") << 2 << false;
    // With Ctrl held, PageDown moves nothing and does not blacken.
    QTest::newRow("Ctrl+PageDown in the window")
        << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << QStringLiteral("window") << 1 << false;
}

void TestStage::presenterKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, where);
    QFETCH(int, current);
    QFETCH(bool, black);
    const QStringList names{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")};
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    for (const QString &name : names)
        slots_.push_back(SlotBuilder::titleSlot(name, name));
    lesson(std::move(slots_));
    presentSlot(1);
    PlayerPages *pages = player()->pages();
    QCOMPARE(pages->TitleView->text(), QStringLiteral("t2"));

    // The library's video list stands for a plain widget of the main window; full screen keeps the
    // keyboard there too.
    QWidget *target = ui()->library()->view(Section::Video);
    if (where == QLatin1String("stage")) {
        // A click on the title gives the stage the keyboard.
        QTest::mouseClick(pages->TitleView, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), pages->stack());
        target = pages->stack();
    } else if (where == QLatin1String("full screen")) {
        QVERIFY(player()->screens()->playerFullScreen());
    } else if (where == QLatin1String("full-screen pane")) {
        QVERIFY(player()->screens()->playerFullScreen());
        target = child<QWidget>("btnFullScreen_2");
        // The pane's button lives in a window other than the main one.
        QVERIFY(target->window() != m_app->mainWindow());
    } else if (where == QLatin1String("text field")) {
        target = child<QLineEdit>("lineEdit");
    } else if (where == QLatin1String("scenario list")) {
        ui()->scenario()->model()->item(1)->setEditable(true);
        // Clearing the current index first turns setting row 1 into a change of current, although
        // row 1 was current already.
        ui()->scenario()->view()->setCurrentIndex(QModelIndex());
        ui()->scenario()->view()->setCurrentIndex(ui()->scenario()->model()->index(1, 0));
        target = ui()->scenario()->view();
    }
    press(target, key, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(ui()->scenario()->view()->currentIndex().row(), current);
    QCOMPARE(pages->TitleView->text(), names.at(current));
    // The black flag and the curtain's visibility have to agree.
    QCOMPARE(player()->isBlack(), black);
    QCOMPARE(pages->curtain->isVisible(), black);
}

void TestStage::blackStageHoldsTheNextSlot()
{
    const QString letter = m_dir.filePath(QStringLiteral("media/letter.mp4"));
    // A file named like a film whose content is text, so opening it fails.
    QVERIFY(writeFixtureFile(letter, "Не фильм"));
    // The letter fails, told once, by the back-end's error or by the load watch when the back-end
    // loses it.
    const WarningGate::Allowance backEnd(backEndComplaint());
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^media error \\d+: .+ \\(%1\\)$|^%1 did not open within \\d+ s$")
                               .arg(QRegularExpression::escape(letter))));
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    slots_.push_back(film(QStringLiteral("a.mp4")));
    slots_.push_back(film(QStringLiteral("b.mp4")));
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("Глава"), QStringLiteral("t1")));
    slots_.push_back(film(QStringLiteral("letter.mp4")));
    lesson(std::move(slots_));
    presentSlot(0);
    QVERIFY(somethingPlays(10000));
    QWidget *list = ui()->library()->view(Section::Video);
    QStackedWidget *stage = player()->pages()->stack();

    // Black pauses the playing fragment and holds its position.
    press(list, Qt::Key_B);
    QVERIFY(player()->isBlack());
    QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
    const qint64 held = transport()->player()->position();
    QVERIFY(!somethingPlays(700));
    QCOMPARE(transport()->player()->position(), held);
    // The whole stage is one colour, and black at its centre.
    const QImage blackened = stage->grab().toImage();
    QCOMPARE(measure(blackened).ratio, 1.0);
    QCOMPARE(QColor(blackened.pixel(blackened.rect().center())), QColor(Qt::black));
    // Back: the fragment goes on from where it stopped; black again.
    press(list, Qt::Key_Period);
    QVERIFY(!player()->isBlack());
    QVERIFY(somethingPlays(10000));
    QVERIFY(transport()->player()->position() >= held);
    QVERIFY(transport()->player()->position() < held + 3000);
    press(list, Qt::Key_B);
    QVERIFY(player()->isBlack());
    QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PausedState);

    // The next slot comes up behind the black, paused at its first frame.
    press(list, Qt::Key_PageDown);
    QCOMPARE(ui()->scenario()->view()->currentIndex().row(), 1);
    QCOMPARE(transport()->mediumName(), m_dir.filePath(QStringLiteral("media/b.mp4")));
    QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
    QVERIFY(!somethingPlays(700));
    QVERIFY(player()->isBlack());
    QCOMPARE(measure(stage->grab().toImage()).ratio, 1.0);

    // Back: the slot plays from its beginning.
    press(list, Qt::Key_Period);
    QVERIFY(!player()->isBlack());
    QVERIFY(!player()->pages()->curtain->isVisible());
    QVERIFY(somethingPlays(10000));
    QCOMPARE(transport()->mediumName(), m_dir.filePath(QStringLiteral("media/b.mp4")));

    // Another page, and a failure's notice, come up behind the black as well.
    press(list, Qt::Key_B);
    press(list, Qt::Key_PageDown);
    QCOMPARE(player()->pages()->currentPage(), int(PlayerPages::Title));
    QCOMPARE(measure(stage->grab().toImage()).ratio, 1.0);
    press(list, Qt::Key_PageDown);
    QCOMPARE(player()->pages()->currentPage(), int(PlayerPages::Video));
    // Up to 15 s, since the failure may come only from the load watch.
    QTRY_VERIFY_WITH_TIMEOUT(!player()->pages()->notice->isHidden(), 15000);
    QCOMPARE(measure(stage->grab().toImage()).ratio, 1.0);
    press(list, Qt::Key_Period);
    QVERIFY(measure(stage->grab().toImage()).ratio >= 7);
    // Let go of the letter while what the back-end says about it is allowed.
    transport()->unload();
}

// Ending the black stage gives back what it held: a film the teacher had paused stays paused.
void TestStage::blackStageKeepsAPausedFilmPaused()
{
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    slots_.push_back(film(QStringLiteral("a.mp4")));
    lesson(std::move(slots_));
    presentSlot(0);
    QVERIFY(somethingPlays(10000));
    QCOMPARE(ui()->play(), QStringLiteral("Pause"));
    QTRY_COMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
    QWidget *list = ui()->library()->view(Section::Video);
    press(list, Qt::Key_B);
    QVERIFY(player()->isBlack());
    // Spying starts after black, so ending black must not change the player's state even once.
    QSignalSpy states(transport()->player(), &QMediaPlayer::stateChanged);
    press(list, Qt::Key_Period);
    QVERIFY(!player()->isBlack());
    QCOMPARE(transport()->player()->state(), QMediaPlayer::PausedState);
    QCOMPARE(states.size(), 0);
}

// Space plays and pauses on some pages by a shortcut of the window; the stage's key comes first.
void TestStage::spaceOnAPlayingFilmSteps()
{
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    slots_.push_back(film(QStringLiteral("a.mp4")));
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("После фильма"), QStringLiteral("t1")));
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("Конец"), QStringLiteral("t2")));
    lesson(std::move(slots_));
    presentSlot(0);
    QVERIFY(somethingPlays(10000));
    QWidget *video = child<QWidget>("PlayerGraphicsView");
    // The click goes to the video's focus proxy when it has one, so the keyboard lands inside the
    // stage.
    QTest::mouseClick(video->focusProxy() ? video->focusProxy() : video, Qt::LeftButton);
    QVERIFY(player()->pages()->stack()->isAncestorOf(QApplication::focusWidget()));
    // The stage takes Space as a step to the next slot, before the window's play shortcut can
    // pause the film.
    press(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(ui()->scenario()->view()->currentIndex().row(), 1);
    QCOMPARE(player()->pages()->TitleView->text(), QStringLiteral("После фильма"));
    QVERIFY(!somethingPlays(700));

    // A key held down repeats; the lesson moves one slot per press.
    QWidget *list = ui()->library()->view(Section::Video);
    list->setFocus();
    // The fifth argument marks the event as an auto-repeat, which must not move the lesson past
    // row 1.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(list, &held);
    QCOMPARE(ui()->scenario()->view()->currentIndex().row(), 1);
}

// A dialog of the window keeps its keys, a list in it too.
void TestStage::dialogsKeepTheirKeys()
{
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("t1"), QStringLiteral("t1")));
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("t2"), QStringLiteral("t2")));
    lesson(std::move(slots_));
    presentSlot(0);
    QDialog dialog(m_app->mainWindow());
    auto *list = new QListView(&dialog);
    QStandardItemModel rows;
    rows.appendRow(new QStandardItem(QStringLiteral("a")));
    list->setModel(&rows);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Neither PageDown nor B inside the dialog reaches the lesson or the stage.
    press(list, Qt::Key_PageDown);
    press(list, Qt::Key_B);
    QCOMPARE(ui()->scenario()->view()->currentIndex().row(), 0);
    QVERIFY(!player()->isBlack());
}

LOVENTA_TEST_MAIN(TestStage)
#include "tst_stage.moc"
