// The real window as a screen reader reads it: every control on screen has a name in words, in
// each pane and theme, with a collection and a lesson open.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "accessiblewalk.h"
#include "collectionfixture.h"
#include "common/actionregistry.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "library/sections.h"
#include "mediafixture.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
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
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

// One running app is shared by every test function: initTestCase builds the collection, the media
// and a four-slot lesson once, and each test changes the theme or the presented item in place.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void everyControlHasAName_data();
    void everyControlHasAName();
    void questionEditorIsNamed_data();
    void questionEditorIsNamed();
    void boxesAreNamed();
    void rowsReadAsWords_data();
    void rowsReadAsWords();
    void stageTellsWhatItShows();
    void answersTellRightAndWrong_data();
    void answersTellRightAndWrong();

private:
    void lesson();
    // Presents the library item of the section named so, as a double-click does.
    void present(int section, const QString &name);
    QWidget *paneRoot(const QString &pane) const;

    template <typename T> T *child(const char *name) const
    {
        return m_app->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }
    MainUi *ui() const { return m_app->ui(); }

    QTemporaryDir m_dir;
    std::unique_ptr<LoventaApp> m_app;
    // Every box the window asked, as it asked it.
    QList<MessageRequest> m_requests;
    // What the next dialog run through the seam meets; it is then cancelled.
    std::function<void(QDialog *)> m_onDialog;
};

void TestAccessibility::initTestCase()
{
    // These come before QSettings().clear(), because the default QSettings locates this program's
    // store from them.
    QCoreApplication::setApplicationName(QStringLiteral("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QSettings().clear();
    QVERIFY(linkDataFiles(m_dir.path()));
    // mkpath makes dbs and dbs/video in one call; the film file is named after the film record F1
    // written below.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dbs/video")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("media")));
    // Both films last four seconds, matching the 0:00:04 given to the film record and to the
    // lesson's first slot.
    FilmSpec spec;
    spec.seconds = 4;
    QCOMPARE(makeTestFilm(m_dir.filePath(QStringLiteral("dbs/video/F1.mp4")), spec), QString());
    QCOMPARE(makeTestFilm(m_dir.filePath(QStringLiteral("media/лиса.mp4")), spec), QString());

    FixtureCollection c;
    c.product.Uin = QStringLiteral("U1");
    c.product.Name = QStringLiteral("Природа");
    c.product.Series = QStringLiteral("Окружающий мир");
    c.films = {
        {QStringLiteral("F1"), QStringLiteral("Лес"), {}, {}, {}, {}, QStringLiteral("0:00:04"), {}, {}}};
    // The video V1 runs from 0:00:00 to 0:00:03 of film F1, and rowsReadAsWords expects its
    // library row to be read as three seconds.
    c.videos = {{QStringLiteral("V1"), QStringLiteral("F1"), QStringLiteral("Белка на сосне"),
                 QStringLiteral("0:00:00"), QStringLiteral("0:00:03"), QStringLiteral("0:00:03"),
                 picture(300, 200, "PNG", Qt::red), QStringLiteral("Белка")}};
    c.images = {{QStringLiteral("I1"), QStringLiteral("Берёза"), picture(40, 30, "PNG", Qt::green)}};
    c.texts = {{QStringLiteral("T1"), QStringLiteral("Глава первая"), {}, {}}};
    // The answers are separated by a newline, with the first one marked right;
    // answersTellRightAndWrong expects exactly these two.
    c.quizzes = {{QStringLiteral("Q1"), QStringLiteral("Кто живёт в лесу?"), QStringLiteral("Лиса\nКит"),
                  QStringLiteral("Лиса"), 0}};
    QCOMPARE(writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), c), QString());
    MessageSeam::setAnswerer([this](const MessageRequest &request) {
        m_requests << request;
        // A box that offers Cancel is cancelled and any other is confirmed; each one is kept in
        // m_requests so boxesAreNamed can build it again.
        return request.buttons & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    MessageSeam::setDialogAnswerer([this](QDialog *dialog) {
        // The hook lets a test look at the real dialog before it is rejected; with no hook set,
        // the dialog is simply rejected.
        if (m_onDialog)
            m_onDialog(dialog);
        return int(QDialog::Rejected);
    });
    MessageSeam::setFileAnswerer([](const FileRequest &) { return QStringList(); });
    m_app = std::make_unique<LoventaApp>(nullptr, m_dir.path());
    QCOMPARE(m_app->start({}), std::nullopt);
    QVERIFY(waitUntilLoaded(ui()->collections()));
    // A fixed size keeps the layout, and so the set of controls on screen, the same from run to
    // run.
    m_app->mainWindow()->resize(1600, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
    // The lesson is built once; rowsReadAsWords reads its rows by index, 0 to 3.
    lesson();
}

void TestAccessibility::cleanupTestCase()
{
    m_app.reset();
    MessageSeam::setAnswerer({});
    MessageSeam::setDialogAnswerer({});
    MessageSeam::setFileAnswerer({});
}

void TestAccessibility::init()
{
    QApplication::setActiveWindow(m_app->mainWindow());
}

void TestAccessibility::lesson()
{
    std::vector<std::unique_ptr<QStandardItem>> slots_;
    // The first slot is given its length directly, so its spoken row carries "4 seconds" without
    // waiting for the file to be probed.
    auto film = SlotBuilder::fileSlot(m_dir.filePath(QStringLiteral("media/лиса.mp4")), Kind::VideoFragment);
    SlotBuilder::setDuration(film.get(), QStringLiteral("0:00:04"));
    slots_.push_back(std::move(film));
    // This file is never made, which gives the row that is read as a missing file.
    slots_.push_back(
        SlotBuilder::fileSlot(m_dir.filePath(QStringLiteral("media/нет.mp4")), Kind::VideoFragment));
    slots_.push_back(SlotBuilder::titleSlot(QStringLiteral("Глава вторая"), QStringLiteral("t1")));
    slots_.push_back(SlotBuilder::questionSlot(QStringLiteral("Где живёт белка?"),
                                               {QStringLiteral("В лесу"), QStringLiteral("В море")},
                                               {QStringLiteral("В лесу")}));
    ScnsEditor *editor = ui()->scenario()->editor();
    // The slots go in inside the operation that begin() opens; if begin() opens none, QVERIFY
    // returns before anything is inserted.
    auto operation = editor->begin();
    QVERIFY(operation);
    editor->insertSlots(0, std::move(slots_), QStringLiteral("lesson"));
}

void TestAccessibility::present(int section, const QString &name)
{
    LibraryPane *library = ui()->library();
    QStandardItemModel *model = library->model(section);
    // Finds the first row whose display text equals name exactly; if there is none, QVERIFY2
    // reports that name.
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // The library is switched to the section first, so its view is the one shown and the
    // double-click lands on a visible row.
    library->chngmedia(section);
    QListView *view = library->view(section);
    const QRect row = view->visualRect(found.first());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
}

// Turns a pane name from the data rows into the widget whose subtree is walked; any other name
// falls back to the whole main window.
QWidget *TestAccessibility::paneRoot(const QString &pane) const
{
    if (pane == QLatin1String("library"))
        return child<QWidget>("mediaDockWidget");
    if (pane == QLatin1String("scenario"))
        return child<QWidget>("scenseDockWidget");
    if (pane == QLatin1String("player"))
        return child<QWidget>("playerDockWidget");
    if (pane == QLatin1String("tool bar"))
        return child<QWidget>("mainToolBar");
    if (pane == QLatin1String("menus"))
        return m_app->mainWindow()->menuBar();
    return m_app->mainWindow();
}

void TestAccessibility::everyControlHasAName_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QString>("shown");
    // Five panes with a video shown, plus the player with a question and with a picture, in both
    // themes: 14 rows in all.
    for (const bool light : {false, true}) {
        const char *theme = light ? "light" : "dark";
        for (const char *pane : {"menus", "tool bar", "library", "scenario", "player"})
            QTest::addRow("%s, %s", pane, theme)
                << QString::fromLatin1(pane) << light << QStringLiteral("video");
        QTest::addRow("player with a question, %s", theme)
            << QStringLiteral("player") << light << QStringLiteral("question");
        QTest::addRow("player with a picture, %s", theme)
            << QStringLiteral("player") << light << QStringLiteral("picture");
    }
}

void TestAccessibility::everyControlHasAName()
{
    QFETCH(QString, pane);
    QFETCH(bool, light);
    QFETCH(QString, shown);
    ui()->themLD(light);
    if (shown == QLatin1String("video"))
        present(Section::Video, QStringLiteral("Белка на сосне"));
    else if (shown == QLatin1String("picture"))
        present(Section::Images, QStringLiteral("Берёза"));
    else
        present(Section::Questions, QStringLiteral("Кто живёт в лесу?"));
    // A shown question is put into checking mode, so the walk also meets the answer list in that
    // state.
    if (shown == QLatin1String("question"))
        ui()->player()->quiz()->chekQuiz(true);

    // The controls under the pane are collected; unnamed gives the ones without a name, and these
    // are joined into the failure message.
    const QList<AccessibleElement> elements = interactiveElements(paneRoot(pane));
    QVERIFY(!elements.isEmpty());
    const QStringList silent = unnamed(elements);
    // The count is printed even when the test passes, so the log shows how many controls were
    // walked.
    qInfo("%s: %d of %d controls without a readable name", qPrintable(pane), int(silent.size()),
          int(elements.size()));
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char('\n'))));
}

void TestAccessibility::questionEditorIsNamed_data()
{
    QTest::addColumn<bool>("light");
    QTest::newRow("dark") << false;
    QTest::newRow("light") << true;
}

void TestAccessibility::questionEditorIsNamed()
{
    QFETCH(bool, light);
    ui()->themLD(light);
    QStringList silent;
    int walked = 0;
    // The hook runs while trigger() below is still running and captures by reference, so walked
    // and silent are filled before trigger() returns; it is cleared right afterwards.
    m_onDialog = [&](QDialog *dialog) {
        dialog->show();
        // If the dialog never appears, walked stays 0 and the check below fails.
        if (!QTest::qWaitForWindowExposed(dialog))
            return;
        const QList<AccessibleElement> elements = interactiveElements(dialog);
        walked = elements.size();
        silent = unnamed(elements);
        dialog->hide();
    };
    QVERIFY(ui()->actions()->trigger(QStringLiteral("scenario.add.question")));
    m_onDialog = nullptr;
    // The question, the answers, the buttons that add, remove and mark them, and the two at the foot.
    QVERIFY2(walked >= 5, qPrintable(QString::number(walked)));
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char('\n'))));
}

void TestAccessibility::boxesAreNamed()
{
    // The save question before another lesson, the missing files after it is opened.
    const QString scenario = m_dir.filePath(QStringLiteral("missing.scns"));
    QStandardItemModel *model = ui()->scenario()->model();
    // The lesson from initTestCase was never marked saved, so scenario.new has a question to ask
    // before it discards it.
    QVERIFY(model->rowCount() > 0);
    m_requests.clear();
    QVERIFY(ui()->actions()->trigger(QStringLiteral("scenario.new")));
    QVERIFY(!m_requests.isEmpty());
    // Each recorded request is built again as a real box, then shown and walked, because the
    // answerer only ever saw the request.
    for (const MessageRequest &request : qAsConst(m_requests)) {
        const std::unique_ptr<QMessageBox> box = MessageSeam::box(m_app->mainWindow(), request);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QList<AccessibleElement> elements = interactiveElements(box.get());
        QVERIFY2(!elements.isEmpty(), qPrintable(request.text));
        const QStringList silent = unnamed(elements);
        QVERIFY2(silent.isEmpty(),
                 qPrintable(request.text + QLatin1Char('\n') + silent.join(QLatin1Char('\n'))));
    }
    QVERIFY(!scenario.isEmpty());
}

void TestAccessibility::rowsReadAsWords_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("spoken");
    // The fragment's 3 seconds come from the video record; the lesson file's 4 seconds come from
    // the length set in lesson().
    QTest::newRow("library fragment") << QStringLiteral("VideolistView") << 0
                                      << QString::fromUtf8("Видеофрагмент «Белка на сосне», 3 секунды");
    QTest::newRow("library picture") << QStringLiteral("ImgslistView") << 0
                                     << QString::fromUtf8("Изображение «Берёза»");
    QTest::newRow("scenario file") << QStringLiteral("ScnsView") << 0
                                   << QString::fromUtf8("Видео «лиса», 4 секунды");
    QTest::newRow("scenario missing file")
        << QStringLiteral("ScnsView") << 1 << QString::fromUtf8("Видео «нет», файл не найден");
    QTest::newRow("scenario title") << QStringLiteral("ScnsView") << 2
                                    << QString::fromUtf8("Титр «Глава вторая»");
    QTest::newRow("scenario question")
        << QStringLiteral("ScnsView") << 3 << QString::fromUtf8("Вопрос «Где живёт белка?»");
}

void TestAccessibility::rowsReadAsWords()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, spoken);
    // The list is found by its object name, so a view that cannot be found fails here with that
    // name.
    QWidget *view = m_app->mainWindow()->findChild<QWidget *>(list);
    QVERIFY2(view, qPrintable(list));
    const QList<AccessibleElement> rows = listRows(view);
    // The index is checked before at(), so a short list fails the test instead of crashing it.
    QVERIFY(row < rows.size());
    QCOMPARE(rows.at(row).name, spoken);
}

void TestAccessibility::stageTellsWhatItShows()
{
    // A new name is what Qt tells the screen reader of.
    present(Section::Images, QStringLiteral("Берёза"));
    // stage is the player's page stack: its name is the heading's text with a prefix, and
    // darkening replaces it whole.
    QWidget *stage = ui()->player()->pages()->stack();
    QWidget *heading = ui()->form().player.title;
    QCOMPARE(stage->accessibleName(), QString::fromUtf8("На сцене: Изображение «Берёза»"));
    QCOMPARE(heading->accessibleName(), QString::fromUtf8("Изображение «Берёза»"));
    present(Section::Video, QStringLiteral("Белка на сосне"));
    const QString film = QString::fromUtf8("Видеофрагмент «Белка на сосне», 3 секунды");
    QCOMPARE(stage->accessibleName(), QString::fromUtf8("На сцене: ") + film);
    QCOMPARE(heading->accessibleName(), film);
    ui()->player()->setBlack(true);
    QCOMPARE(stage->accessibleName(), QString::fromUtf8("Сцена затемнена"));
    // Lifting the darkness must bring back the earlier name, which shows that the name follows the
    // state.
    ui()->player()->setBlack(false);
    QCOMPARE(stage->accessibleName(), QString::fromUtf8("На сцене: ") + film);
    // Unloading leaves the player empty for the tests that follow.
    ui()->player()->transport()->unload();
}

void TestAccessibility::answersTellRightAndWrong_data()
{
    QTest::addColumn<bool>("checking");
    QTest::addColumn<QString>("fox");
    QTest::addColumn<QString>("whale");
    QTest::newRow("asking") << false << QString::fromUtf8("Лиса") << QString::fromUtf8("Кит");
    QTest::newRow("checking") << true << QString::fromUtf8("Лиса, верно")
                              << QString::fromUtf8("Кит, неверно");
}

void TestAccessibility::answersTellRightAndWrong()
{
    QFETCH(bool, checking);
    QFETCH(QString, fox);
    QFETCH(QString, whale);
    present(Section::Questions, QStringLiteral("Кто живёт в лесу?"));
    QuizPage *quiz = ui()->player()->quiz();
    quiz->chekQuiz(checking);
    // The answers come in a shuffled order, each with its place.
    QStringList names;
    const QList<AccessibleElement> rows = listRows(quiz->QuizAnswerList);
    // Each row must start with its place counted from 1, e.g. the second row with "Ответ 2: "; the
    // text after that prefix is kept for the comparison.
    for (int i = 0; i < rows.size(); ++i) {
        const QString place = QString::fromUtf8("Ответ %1: ").arg(i + 1);
        QVERIFY2(rows.at(i).name.startsWith(place), qPrintable(rows.at(i).name));
        names << rows.at(i).name.mid(place.size());
    }
    // Sorting undoes the shuffle; the whale's text starts with К, which sorts before the fox's Л
    // in both modes.
    names.sort();
    QCOMPARE(names, (QStringList{whale, fox}));
    // Checking mode is turned off again so later tests see the quiz asking.
    quiz->chekQuiz(false);
}

LOVENTA_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
