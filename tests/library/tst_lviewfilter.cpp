/*
 * Runs the whole application on collections written for each test and checks the library's word
 * search and series filter by which rows each list view hides. init gives each test an empty
 * settings store and a fresh temporary directory with the data files linked in. A test then writes
 * its collection files with addCollection, calls start, which makes the LoventaApp and waits for
 * the collection to load, and drives the main window's search field or series list. cleanup
 * deletes the app and then the directory. The morphology dictionary is opened once and lent to
 * every app.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "library/qmedialistview.h"
#include "morph/morphanalyzer.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

class TestLviewFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wordSearch_data();
    void wordSearch();
    void seriesFilter_data();
    void seriesFilter();
    void collectionsWithoutSeries_data();
    void collectionsWithoutSeries();
    void clearingTheFieldShowsAll();
    void nothingFoundNotice();
    void reopeningShowsAllRows();

private:
    QString addCollection(const QString &file, const QString &uin, const QString &name, const QString &series,
                          const QStringList &titles = {});
    void start();
    QString visibleRows(int section) const;
    QString search(const QString &text);

    // Owned for the whole run. Each LoventaApp gets only the raw pointer, and the apps are deleted
    // test by test in cleanup, so the analyser outlives them all.
    std::unique_ptr<MorphAnalyzer> m_analyser;
    // Made in init and deleted in cleanup, so each test sees only its own collection files.
    QTemporaryDir *m_dir = nullptr;
    LoventaApp *m_app = nullptr;
};

void TestLviewFilter::initTestCase()
{
    // QSettings with no arguments finds its store by these names, so they must be set before init
    // clears the settings.
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QString error;
    m_analyser =
        MorphAnalyzer::open(QCoreApplication::applicationDirPath() + QStringLiteral("/dicts"), &error);
    QVERIFY2(m_analyser, qPrintable(error));
    // Every message box is answered Ok at once, so no dialog waits for a hand during a test.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
}

void TestLviewFilter::init()
{
    // Each test starts from default settings, whatever the previous test saved.
    QSettings().clear();
    m_dir = new QTemporaryDir;
    QVERIFY(linkDataFiles(m_dir->path()));
    // addCollection writes its files into this dbs folder.
    QDir(m_dir->path()).mkdir(QStringLiteral("dbs"));
}

void TestLviewFilter::cleanup()
{
    // The app is deleted before the temporary directory it was started on, so it never lives on
    // without that directory.
    delete m_app;
    m_app = nullptr;
    delete m_dir;
}

// Writes one collection file with a single film F1. For each title it adds a video row and a text
// row that both carry the title, numbered V1 and T1, V2 and T2, and so on. Two titles therefore
// give two rows in both the video and titles sections, which is why wordSearch expects the same
// bits in each.
QString TestLviewFilter::addCollection(const QString &file, const QString &uin, const QString &name,
                                       const QString &series, const QStringList &titles)
{
    FixtureCollection c;
    c.product.Uin = uin;
    c.product.Name = name;
    c.product.Series = series;
    c.films = {{QStringLiteral("F1"),
                QString::fromUtf8("Кошка"),
                {},
                {},
                {},
                {},
                QStringLiteral("0:00:02"),
                {},
                {}}};
    int n = 0;
    for (const QString &title : titles) {
        const QString uinOf = QString::number(++n);
        c.videos << VideoRow{
            QStringLiteral("V") + uinOf, QStringLiteral("F1"),      title, QStringLiteral("0:00:00"),
            QStringLiteral("0:00:01"),   QStringLiteral("0:00:01"), {},    {}};
        c.texts << TextRow{QStringLiteral("T") + uinOf, title, {}, {}};
    }
    const QString path = m_dir->filePath(QStringLiteral("dbs/") + file);
    const QString error = writeCollection(path, c);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return path;
}

void TestLviewFilter::start()
{
    m_app = new LoventaApp(m_analyser.get(), m_dir->path());
    // An empty optional means the app started; any other value is shown by QCOMPARE as the
    // mismatch.
    QCOMPARE(m_app->start({}), std::nullopt);
    // The collection opens in the background, so rows are counted only after it has arrived.
    QVERIFY(waitUntilLoaded(m_app->ui()->collections()));
}

// "1" for a shown row, "0" for a hidden one, in model order.
QString TestLviewFilter::visibleRows(int section) const
{
    QString bits;
    const QListView *view = m_app->ui()->library()->view(section);
    // With two rows where only the first matches, the result reads "10".
    for (int row = 0; row < m_app->ui()->model(section)->rowCount(); ++row)
        bits += view->isRowHidden(row) ? QLatin1Char('0') : QLatin1Char('1');
    return bits;
}

QString TestLviewFilter::search(const QString &text)
{
    // Sets the field's text and runs the filter through lviewFilter, whose result the callers
    // expect to be "Done". As clearingTheFieldShowsAll checks, new text alone does not search
    // unless it empties the field.
    m_app->mainWindow()->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(text);
    return m_app->ui()->lviewFilter();
}

void TestLviewFilter::wordSearch_data()
{
    // Each row gives the video titles, the query, the expected visibility bits for those titles in
    // order, and the count label as shown over total.
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("count");
    const auto t = [](std::initializer_list<const char *> titles) {
        QStringList list;
        for (const char *title : titles)
            list << QString::fromUtf8(title);
        return list;
    };
    QTest::newRow("another form of a word") << t({"Кошка и собака", "Белка"}) << QString::fromUtf8("кошки")
                                            << QStringLiteral("10") << QStringLiteral("1/2");
    // "собаки медведи" matches either word by its normal forms, so Собака and Медведь show and
    // Кошка hides: "011" and "2/3".
    QTest::newRow("either of two words")
        << t({"Кошка", "Собака", "Медведь"}) << QString::fromUtf8("собаки медведи") << QStringLiteral("011")
        << QStringLiteral("2/3");
    QTest::newRow("capitals do not matter") << t({"СОБАКА", "Белка"}) << QString::fromUtf8("Собака")
                                            << QStringLiteral("10") << QStringLiteral("1/2");
    // Two dashes leave no word and behave as an empty field, which shows all rows. A query of
    // spaces only, by contrast, hides all rows.
    QTest::newRow("removal-set characters only count as empty")
        << t({"Кошка", "Белка"}) << QStringLiteral("--") << QStringLiteral("11") << QStringLiteral("2/2");
    QTest::newRow("function words only hide everything")
        << t({"Кошка и собака", "В лесу"}) << QString::fromUtf8("и в на") << QStringLiteral("00")
        << QStringLiteral("0/2");
    QTest::newRow("spaces only hide everything")
        << t({"Кошка", "Белка"}) << QStringLiteral("   ") << QStringLiteral("00") << QStringLiteral("0/2");
    QTest::newRow("brackets stay on the word") << t({"(фильм)", "Новый фильм"}) << QString::fromUtf8("фильм")
                                               << QStringLiteral("01") << QStringLiteral("1/2");
    QTest::newRow("a dash without spaces joins the words")
        << t({"кошка—собака", "кошка"}) << QString::fromUtf8("кошка") << QStringLiteral("01")
        << QStringLiteral("1/2");
    // The comma joins the two query words into one, so only the title joined by a dash matches:
    // "100".
    QTest::newRow("a comma in the query joins the words too")
        << t({"кошка—собака", "кошка", "собака"}) << QString::fromUtf8("кошка,собака")
        << QStringLiteral("100") << QStringLiteral("1/3");
    // The tags are not words of the title, yet the words inside them are found.
    QTest::newRow("a title in HTML is found by its words")
        << t({"<b>Кошка</b> и <i>собака</i>", "Белка"}) << QString::fromUtf8("собаки") << QStringLiteral("10")
        << QStringLiteral("1/2");
    QTest::newRow("a lone less-than sign is text")
        << t({"3 < 5 кошек", "Белка"}) << QString::fromUtf8("кошка") << QStringLiteral("10")
        << QStringLiteral("1/2");
    QTest::newRow("no match") << t({"Кошка", "Белка"}) << QString::fromUtf8("медведь") << QStringLiteral("00")
                              << QStringLiteral("0/2");
    QTest::newRow("empty field shows everything")
        << t({"Кошка", "Белка"}) << QString() << QStringLiteral("11") << QStringLiteral("2/2");
    QTest::newRow("е finds ё") << t({"Ёлка", "Кошка"}) << QString::fromUtf8("елки") << QStringLiteral("10")
                               << QStringLiteral("1/2");
    // Words match by any of their normal forms, not only by the most probable one.
    QTest::newRow("лесу finds лес") << t({"Зимний лес", "Река"}) << QString::fromUtf8("лесу")
                                    << QStringLiteral("10") << QStringLiteral("1/2");
    QTest::newRow("лес finds лесу") << t({"Птицы в смешанном лесу", "Река"}) << QString::fromUtf8("лес")
                                    << QStringLiteral("10") << QStringLiteral("1/2");
    QTest::newRow("белки finds белка") << t({"Белка", "Кошка"}) << QString::fromUtf8("белки")
                                       << QStringLiteral("10") << QStringLiteral("1/2");
    QTest::newRow("a function word in the query is left out")
        << t({"Ёлка в лесу", "В городе"}) << QString::fromUtf8("в лесу") << QStringLiteral("10")
        << QStringLiteral("1/2");
    // в is most probably a preposition, though one analysis reads it as век.
    QTest::newRow("a function word by its most probable analysis")
        << t({"Двадцатый век", "В лесу"}) << QString::fromUtf8("в") << QStringLiteral("00")
        << QStringLiteral("0/2");
    // пока is most probably an adverb, though it can be a conjunction or an interjection.
    QTest::newRow("a word that is most probably no function word counts")
        << t({"Пока светло", "Светло"}) << QString::fromUtf8("пока") << QStringLiteral("10")
        << QStringLiteral("1/2");
    QTest::newRow("interjections are left out") << t({"Ой мороз", "Мороз"}) << QString::fromUtf8("ой")
                                                << QStringLiteral("00") << QStringLiteral("0/2");
}

// The video and titles sections each hold one row per title, so they must hide alike.
void TestLviewFilter::wordSearch()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, query);
    QFETCH(QString, shown);
    QFETCH(QString, count);
    addCollection(QStringLiteral("one.db"), QStringLiteral("U1"), QString::fromUtf8("Пособие"),
                  QStringLiteral("S"), titles);
    start();
    QCOMPARE(search(query), QStringLiteral("Done"));
    QCOMPARE(visibleRows(Section::Video), shown);
    QCOMPARE(visibleRows(Section::Titles), shown);
    QCOMPARE(m_app->mainWindow()->findChild<QLabel *>(QStringLiteral("labItmCount"))->text(), count);
    // Films, HTML materials and series are never filtered.
    QCOMPARE(visibleRows(Section::Films), QStringLiteral("1"));
    QCOMPARE(visibleRows(Section::Series), QStringLiteral("1"));
    // Another section's count keeps the filter until the next search.
    m_app->ui()->chngmedia(Section::Titles);
    QCOMPARE(m_app->mainWindow()->findChild<QLabel *>(QStringLiteral("labItmCount"))->text(), count);
}

void TestLviewFilter::seriesFilter_data()
{
    QTest::addColumn<QStringList>("selectedSeries");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("shown"); // rows in order: Бабочки, Азбука, Буквы (sorted by series)
    QTest::addColumn<bool>("collectionsButton");
    const QString native = QString::fromUtf8("Родной язык");
    const QString world = QString::fromUtf8("Окружающий мир");
    // With no series selected, no collection shows whatever the query, and the collections button
    // stays hidden.
    QTest::newRow("no series selected") << QStringList() << QString() << QStringLiteral("000") << false;
    QTest::newRow("no series, whatever the query")
        << QStringList() << QString::fromUtf8("азбука") << QStringLiteral("000") << false;
    QTest::newRow("one series") << QStringList{native} << QString() << QStringLiteral("011") << true;
    QTest::newRow("both series") << QStringList{native, world} << QString() << QStringLiteral("111") << true;
    // Both series with "буквы" leave only Буквы, the third row: "001".
    QTest::newRow("series and a word")
        << QStringList{native, world} << QString::fromUtf8("буквы") << QStringLiteral("001") << true;
    // Азбуки matches Азбука, but Азбука is only in a series that is not selected, so nothing
    // shows.
    QTest::newRow("a word outside the series")
        << QStringList{world} << QString::fromUtf8("азбуки") << QStringLiteral("000") << true;
}

// Three collections in two series. The test selects series rows in the view, puts the query into
// the field without running a search, and then calls clkSeries.
void TestLviewFilter::seriesFilter()
{
    QFETCH(QStringList, selectedSeries);
    QFETCH(QString, query);
    QFETCH(QString, shown);
    QFETCH(bool, collectionsButton);
    addCollection(QStringLiteral("a.db"), QStringLiteral("A"), QString::fromUtf8("Азбука"),
                  QString::fromUtf8("Родной язык"));
    addCollection(QStringLiteral("b.db"), QStringLiteral("B"), QString::fromUtf8("Бабочки"),
                  QString::fromUtf8("Окружающий мир"));
    addCollection(QStringLiteral("c.db"), QStringLiteral("C"), QString::fromUtf8("Буквы"),
                  QString::fromUtf8("Родной язык"));
    start();
    const QStandardItemModel *series = m_app->ui()->model(Section::Series);
    // These two checks pin the orders that the expected bits and the row index depend on.
    QCOMPARE(series->item(0)->text(), QString::fromUtf8("Родной язык"));
    QCOMPARE(m_app->ui()->model(Section::Collections)->item(0)->text(), QString::fromUtf8("Бабочки"));
    QListView *seriesView = m_app->ui()->library()->view(Section::Series);
    for (int row = 0; row < series->rowCount(); ++row) {
        if (selectedSeries.contains(series->item(row)->text()))
            seriesView->selectionModel()->select(series->index(row, 0), QItemSelectionModel::Select);
    }
    m_app->mainWindow()->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(query);
    // Index 0 is passed whatever was selected. The expected rows follow the selection: with only
    // Окружающий мир selected, nothing from Родной язык shows.
    m_app->ui()->clkSeries(series->index(0, 0));
    QCOMPARE(visibleRows(Section::Collections), shown);
    // Across these rows, the collections button is visible exactly when some series is selected.
    QCOMPARE(!m_app->ui()->library()->button(Section::Collections)->isHidden(), collectionsButton);
}

void TestLviewFilter::collectionsWithoutSeries_data()
{
    QTest::addColumn<QStringList>("series"); // of «Бабочки» and, when given, «Буквы»
    QTest::newRow("NULL") << QStringList{QString()};
    QTest::newRow("empty text") << QStringList{QStringLiteral("")};
    QTest::newRow("empty text, then NULL") << QStringList{QStringLiteral(""), QString()};
    QTest::newRow("NULL, then empty text") << QStringList{QString(), QStringLiteral("")};
}

// One collection with a series is written, plus one or two without, each given either a NULL or an
// empty series.
void TestLviewFilter::collectionsWithoutSeries()
{
    QFETCH(QStringList, series);
    addCollection(QStringLiteral("a.db"), QStringLiteral("A"), QString::fromUtf8("Азбука"),
                  QString::fromUtf8("Родной язык"));
    const QStringList names{QString::fromUtf8("Бабочки"), QString::fromUtf8("Буквы")};
    for (int i = 0; i < series.size(); ++i)
        addCollection(QStringLiteral("b%1.db").arg(i), QStringLiteral("B%1").arg(i), names.at(i),
                      series.at(i));
    start();
    // One readable row for all of them, whether the file says NULL or an empty text.
    const QStandardItemModel *seriesModel = m_app->ui()->model(Section::Series);
    QStringList rows;
    // QCOMPARE returns on failure, so by the time without is used it holds a real row index.
    int without = -1;
    for (int row = 0; row < seriesModel->rowCount(); ++row) {
        rows << seriesModel->item(row)->text();
        if (rows.last() == QString::fromUtf8("Без серии"))
            without = row;
    }
    // Sorted because the test does not fix where the row without a series sits among the others.
    rows.sort();
    QCOMPARE(rows, (QStringList{QString::fromUtf8("Без серии"), QString::fromUtf8("Родной язык")}));
    // Checked only with a single collection without a series, where the two collections take rows
    // 0 and 1.
    if (series.size() == 1 && series.constFirst().isNull()) {
        // A collection without a series sorts after those with one.
        QCOMPARE(m_app->ui()->model(Section::Collections)->item(1)->text(), QString::fromUtf8("Бабочки"));
    }
    m_app->ui()
        ->library()
        ->view(Section::Series)
        ->selectionModel()
        ->select(seriesModel->index(without, 0), QItemSelectionModel::Select);
    m_app->ui()->clkSeries(seriesModel->index(without, 0));
    // Choosing it shows them all, and only them.
    const QStandardItemModel *collections = m_app->ui()->model(Section::Collections);
    const QListView *view = m_app->ui()->library()->view(Section::Collections);
    QStringList shown;
    for (int row = 0; row < collections->rowCount(); ++row) {
        if (!view->isRowHidden(row))
            shown << collections->item(row)->text();
    }
    shown.sort();
    // With one entry only Бабочки shows; with two, both Бабочки and Буквы show. Азбука, which has
    // a series, stays hidden either way.
    QCOMPARE(shown, names.mid(0, series.size()));
}

void TestLviewFilter::clearingTheFieldShowsAll()
{
    addCollection(QStringLiteral("one.db"), QStringLiteral("U1"), QString::fromUtf8("Пособие"),
                  QStringLiteral("S"), {QString::fromUtf8("Кошка"), QString::fromUtf8("Белка")});
    start();
    // Filtering by Кошка first gives "10".
    search(QString::fromUtf8("кошка"));
    QCOMPARE(visibleRows(Section::Video), QStringLiteral("10"));
    // Typing alone does not search; emptying the field does.
    auto *edit = m_app->mainWindow()->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->setFocus();
    // Appends a letter, so the field is not empty and the rows stay as filtered.
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(visibleRows(Section::Video), QStringLiteral("10"));
    edit->selectAll();
    // Selecting all and deleting empties the field, which runs the search and shows both rows.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(visibleRows(Section::Video), QStringLiteral("11"));
}

void TestLviewFilter::reopeningShowsAllRows()
{
    addCollection(QStringLiteral("one.db"), QStringLiteral("U1"), QString::fromUtf8("Пособие"),
                  QStringLiteral("S"), {QString::fromUtf8("Кошка"), QString::fromUtf8("Белка")});
    start();
    search(QString::fromUtf8("кошка"));
    // Loading the same collection again by its UIN must drop the earlier filter.
    m_app->ui()->loadProductByUIN(QStringLiteral("U1"));
    QVERIFY(waitUntilLoaded(m_app->ui()->collections()));
    QCOMPARE(visibleRows(Section::Video), QStringLiteral("11"));
}

void TestLviewFilter::nothingFoundNotice()
{
    addCollection(QStringLiteral("one.db"), QStringLiteral("U1"), QString::fromUtf8("Пособие"),
                  QStringLiteral("S"), {QString::fromUtf8("Кошка"), QString::fromUtf8("Белка")});
    start();
    // qobject_cast confirms these are QMediaListView, the class that carries the notice.
    auto *video = qobject_cast<QMediaListView *>(m_app->ui()->library()->view(Section::Video));
    auto *audio = qobject_cast<QMediaListView *>(m_app->ui()->library()->view(Section::Audio));
    auto *collections = qobject_cast<QMediaListView *>(m_app->ui()->library()->view(Section::Collections));
    QVERIFY(video && audio && collections);
    QVERIFY(!video->showsNothingFound());

    // Медведь matches no title, so the video list filters down to nothing and shows the notice.
    search(QString::fromUtf8("медведь"));
    QVERIFY(video->showsNothingFound());
    // The collection has no audio fragments: an empty list, not a failed search.
    QVERIFY(!audio->showsNothingFound());
    // No series is selected, so no collection was looked for.
    QVERIFY(!collections->showsNothingFound());
    // All collections stay hidden while no series is selected.
    QCOMPARE(visibleRows(Section::Collections), QStringLiteral("0"));

    // The notice is painted into the empty list.
    QVERIFY(video->viewport()->width() > 0);
    // Grabs the viewport with and without the notice; differing images prove the notice is
    // painted. The flag is then set back for the checks that follow.
    const QImage withNotice = video->viewport()->grab().toImage();
    video->setNothingFoundShown(false);
    const QImage blank = video->viewport()->grab().toImage();
    video->setNothingFoundShown(true);
    QVERIFY(withNotice != blank);

    const QStandardItemModel *series = m_app->ui()->model(Section::Series);
    m_app->ui()
        ->library()
        ->view(Section::Series)
        ->selectionModel()
        ->select(series->index(0, 0), QItemSelectionModel::Select);
    // With the one series selected, the collections are searched with медведь too. None matches,
    // so now they show the notice.
    m_app->ui()->clkSeries(series->index(0, 0));
    QVERIFY(collections->showsNothingFound());

    // A match clears the notice, and so does an empty query, for both lists.
    search(QString::fromUtf8("кошки"));
    QVERIFY(!video->showsNothingFound());
    search(QString());
    QVERIFY(!video->showsNothingFound());
    QVERIFY(!collections->showsNothingFound());
}

LOVENTA_TEST_MAIN(TestLviewFilter)
#include "tst_lviewfilter.moc"
