/*
 * Tests the row loaders that turn each table of a collection database into QStandardItem rows.
 * init gives every test, and every data row, its own fresh database file; the test fills it with
 * CollectionWriter, commits, then runs a loader. The loader hands each finished item to a sink,
 * either intoModel or a lambda, and reports a StoreResult whose value is the number of rows given.
 * LoadHooks::beforeRow is asked before each row is built, and returning false stops the load with
 * StoreError::Cancelled. The tests check item roles, enabled and selectable flags, icons, how quiz
 * answers are split, the error reported for a file that is not a database, and film UINs that
 * would lead out of the video folder.
 */
#include <QAbstractItemModelTester>
#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "store/collectionwriter.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "store/newdb_orm.h"
#include "store/rowloaders.h"
#include "testmain.h"

// Lets std::optional<qint64> be stored in a QTest data column, so a NULL quiz type can be told
// apart from a number.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TstRowLoaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void quizRule_data();
    void quizRule();
    void videosCarryTheirRecord();
    void everyKindGetsItsRoles();
    void productItem();
    void brokenTableListsNothing();
    void hostileFilmUins_data();
    void hostileFilmUins();
    void everyLoaderMayBeCancelled_data();
    void everyLoaderMayBeCancelled();

private:
    void makeCollection();

    // One scratch folder serves the whole run, so every database file in it needs its own name.
    QTemporaryDir m_dir;
    QString m_db;
    // Opened on the current m_db in init and replaced before each test.
    std::unique_ptr<NewDB_ORM> m_orm;
};

void TstRowLoaders::init()
{
    QVERIFY(m_dir.isValid());
    // init runs before each data row as well, so the counter gives each row an unused file, e.g.
    // collection1.db, then collection2.db.
    static int serial = 0;
    m_db = m_dir.filePath(QStringLiteral("collection%1.db").arg(++serial));
    // The schema must exist before NewDB_ORM opens the file.
    QVERIFY(NewDB_ORM::createCollectionDb(m_db).ok());
    m_orm = std::make_unique<NewDB_ORM>(m_db);
}

// Builds one product P-1 with two films, three video fragments, two sounds, two images, two titles
// and two quizzes. The second row of each kind leaves most columns NULL, to exercise the empty
// cases. The rows only become visible to the loaders after the commit at the end.
void TstRowLoaders::makeCollection()
{
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    // The same cover bytes are used for the product, F1, v1, a1 and i1, so those items are
    // expected to get an icon.
    const QByteArray cover = picture(32, 18, "JPEG");
    QVERIFY(w.insertProduct({QStringLiteral("P-1"), QStringLiteral("Природа России"),
                             QStringLiteral("Окружающий мир"), QStringLiteral("#202020"),
                             QStringLiteral("#3DAEE9"), cover, QStringLiteral("<p>О пособии</p>")})
                .ok());
    QVERIFY(w.insertFilm({QStringLiteral("F1"), QStringLiteral("Лес"), QStringLiteral("Описание"),
                          QStringLiteral("© Студия"), QStringLiteral("H.264"), cover,
                          QStringLiteral("0:00:01"), QString(), QStringLiteral("Лес")})
                .ok());
    QVERIFY(w.insertFilm({QStringLiteral("F2"), QStringLiteral("Степь"), QString(), QString(), QString(),
                          QByteArray(), QStringLiteral("0:00:30"), QString(), QString()})
                .ok());
    QVERIFY(w.insertVideo({QStringLiteral("v1"), QStringLiteral("F1"), QStringLiteral("Белка"),
                           QStringLiteral("0:00:00.200"), QStringLiteral("0:00:00.900"),
                           QStringLiteral("0:00:00.700"), cover, QStringLiteral("Белка")})
                .ok());
    // v2 points at F2, which has no file on disk, and carries bytes that do not form a picture, so
    // it is expected to have no icon.
    QVERIFY(w.insertVideo({QStringLiteral("v2"), QStringLiteral("F2"), QStringLiteral("Белка"),
                           QStringLiteral("0:00:01"), QStringLiteral("0:00:05"), QStringLiteral("0:00:04"),
                           QByteArray("not a picture"), QString()})
                .ok());
    // v3 has only its UIN: no film, no title and no times.
    QVERIFY(w.insertVideo({QStringLiteral("v3"), QString(), QString(), QString(), QString(), QString(),
                           QByteArray(), QString()})
                .ok());
    QVERIFY(w.insertAudio({QStringLiteral("a1"), QStringLiteral("Соловей"), QStringLiteral("0:00:00"),
                           QStringLiteral("0:00:03"), QStringLiteral("0:00:03"), cover, QByteArray("ID3"),
                           QStringLiteral("Соловей")})
                .ok());
    QVERIFY(w.insertAudio({QStringLiteral("a2"), QStringLiteral("Дождь"), {}, {}, {}, {}, {}, {}}).ok());
    QVERIFY(w.insertImage({QStringLiteral("i1"), QStringLiteral("Байкал"), cover}).ok());
    QVERIFY(w.insertImage({QStringLiteral("i2"), QStringLiteral("Тундра"), {}}).ok());
    QVERIFY(w.insertText({QStringLiteral("t1"), QStringLiteral("<b>Тайга</b>"), QStringLiteral("Учебник"),
                          QStringLiteral("#FFFFFF")})
                .ok());
    QVERIFY(w.insertText({QStringLiteral("t2"), QStringLiteral("Степь"), {}, {}}).ok());
    QVERIFY(w.insertQuiz({QStringLiteral("q1"), QStringLiteral("Где?"), QStringLiteral("а\nб"), {}, 1}).ok());
    QVERIFY(w.insertQuiz({QStringLiteral("q2"), QStringLiteral("Когда?"), {}, {}, {}}).ok());
    QVERIFY(w.commit().ok());
}

void TstRowLoaders::quizRule_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<std::optional<qint64>>("type");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("expected");
    // Declared but not used by any row.
    const QString n = QStringLiteral("\n");
    // Quiz type -1 makes the loader skip the row entirely. A NULL type or any other number keeps
    // the row.
    QTest::newRow("type -1 left out")
        << QStringLiteral("да\nнет") << std::optional<qint64>(-1) << false << QStringList();
    QTest::newRow("type NULL listed") << QStringLiteral("да\nнет") << std::optional<qint64>() << true
                                      << QStringList{QStringLiteral("да"), QStringLiteral("нет")};
    QTest::newRow("type 0 listed") << QStringLiteral("а\nб") << std::optional<qint64>(0) << true
                                   << QStringList{QStringLiteral("а"), QStringLiteral("б")};
    // Answers are split on '\n', and a split that gives a single part yields an empty list instead
    // of a one-item list.
    QTest::newRow("single answer gives no answers")
        << QStringLiteral("Волга") << std::optional<qint64>(1) << true << QStringList();
    QTest::newRow("NULL answers") << QString() << std::optional<qint64>(1) << true << QStringList();
    // Only '\n' separates answers, so carriage returns stay in the parts and a trailing newline
    // gives a final empty part: "Ока\r\nДон\r\n" becomes ["Ока\r", "Дон\r", ""].
    QTest::newRow("carriage returns kept")
        << QStringLiteral("Ока\r\nДон\r\n") << std::optional<qint64>(1) << true
        << QStringList{QStringLiteral("Ока\r"), QStringLiteral("Дон\r"), QString()};
    QTest::newRow("empty parts kept")
        << QStringLiteral("\nодин\n\nдва") << std::optional<qint64>(2) << true
        << QStringList{QString(), QStringLiteral("один"), QString(), QStringLiteral("два")};
}

void TstRowLoaders::quizRule()
{
    QFETCH(QString, answers);
    QFETCH(std::optional<qint64>, type);
    QFETCH(bool, listed);
    QFETCH(QStringList, expected);
    {
        CollectionWriter w;
        QVERIFY(w.open(m_db).ok());
        // q0 is always listed, so the row under test is item(1) and the row count is 2 when q1 is
        // listed, or 1 when it is skipped.
        QVERIFY(w.insertQuiz({QStringLiteral("q0"), QStringLiteral("Первый?"), QStringLiteral("x\ny"),
                              QStringLiteral("x"), 1})
                    .ok());
        QVERIFY(w.insertQuiz({QStringLiteral("q1"), QStringLiteral("Какая река?"), answers,
                              QStringLiteral("Ока\nДон"), type})
                    .ok());
        QVERIFY(w.commit().ok());
    }
    QStandardItemModel model;
    // Passed "P-1" and m_db are copied into each item's ProductUin and ProductUrl roles;
    // loaded.value is the number of rows sent to the sink.
    const StoreResult<int> loaded = loadQuizs(*m_orm, intoModel(&model), QStringLiteral("P-1"), m_db);
    QVERIFY(loaded.ok());
    QCOMPARE(model.rowCount(), listed ? 2 : 1);
    QCOMPARE(loaded.value, model.rowCount());
    if (!listed)
        return;
    const QStandardItem *item = model.item(1);
    QCOMPARE(item->text(), QStringLiteral("Какая река?"));
    QCOMPARE(item->data(Role::Answers).toStringList(), expected);
    QCOMPARE(item->data(Role::GoodAnswer).toString(), QStringLiteral("Ока\nДон"));
    // Answers_Type is set only when the column is not NULL, so a NULL type leaves an invalid
    // QVariant rather than 0.
    QCOMPARE(item->data(Role::Answers_Type).isValid(), type.has_value());
    if (type)
        QCOMPARE(item->data(Role::Answers_Type).toLongLong(), *type);
    QCOMPARE(item->data(Role::MType), QVariant(int(Kind::Question)));
    // FOU is 0 for every content row.
    QCOMPARE(item->data(Role::FOU), QVariant(0));
    QCOMPARE(item->data(Role::ProductUin).toString(), QStringLiteral("P-1"));
}

void TstRowLoaders::videosCarryTheirRecord()
{
    makeCollection();
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("video")));
    QVERIFY(makeFilm(m_dir.filePath(QStringLiteral("video/F1.mp4"))));
    QStandardItemModel model;
    // Watches the model's signals as rows are appended and fails the test through QtTest if the
    // model reports them inconsistently.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int before = 0;
    bool askedFirst = true;
    QList<QStandardItem *> added;
    const ItemSink sink = intoModel(&model);
    LoadHooks hooks;
    // Counts hook calls and checks that, at each call, the sink has received exactly as many items
    // as earlier calls. This proves the hook runs before its row's item is built.
    hooks.beforeRow = [&] {
        // Every row is asked about before its item exists.
        askedFirst = askedFirst && added.size() == before;
        ++before;
        return true;
    };
    // Records each item before passing it on to the model's sink, so the test can compare pointers
    // later.
    const StoreResult<int> loaded = loadVideos(
        *m_orm,
        [&](QStandardItem *item) {
            added << item;
            sink(item);
        },
        QStringLiteral("P-1"), m_db, hooks);
    QVERIFY2(loaded.ok(), qPrintable(loaded.status.message));
    QCOMPARE(loaded.value, 3);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(before, 3);
    QVERIFY(askedFirst);
    QCOMPARE(added.size(), 3);
    // The pointer given to the sink is the one the model holds, so the sink receives the item
    // itself.
    QCOMPARE(added.at(2), model.item(2));

    const QStandardItem *v1 = model.item(0);
    const QStandardItem *v2 = model.item(1);
    const QStandardItem *v3 = model.item(2);
    // Equal titles keep table order.
    QCOMPARE(v1->data(Role::UIN).toString(), QStringLiteral("v1"));
    QCOMPARE(v2->data(Role::UIN).toString(), QStringLiteral("v2"));
    QCOMPARE(v1->data(Role::VideoID).toString(), QStringLiteral("F1"));
    QCOMPARE(v1->data(Role::TimeIn).toString(), QStringLiteral("0:00:00.200"));
    QCOMPARE(v1->data(Role::TimeOut).toString(), QStringLiteral("0:00:00.900"));
    QCOMPARE(v1->data(Role::dtime).toString(), QStringLiteral("0:00:00.700"));
    QCOMPARE(v1->data(Role::CCTitle).toString(), QStringLiteral("Белка"));
    // ProductUrl carries the database path that was passed to the loader.
    QCOMPARE(v1->data(Role::ProductUrl).toString(), m_db);
    QCOMPARE(v1->data(Role::ProductUin).toString(), QStringLiteral("P-1"));
    QVERIFY(!v1->data(Role::Series).isValid());
    QVERIFY(v1->isEnabled() && v1->isSelectable());
    // v1's film file video/F1.mp4 exists beside the database and its cover decodes, so it is
    // enabled, selectable and has an icon.
    QVERIFY(!v1->icon().isNull());
    // F2 has no file; v3 names no film at all and has no title.
    QVERIFY(!v2->isEnabled() && !v2->isSelectable());
    QVERIFY(v2->icon().isNull());
    QVERIFY(!v3->isEnabled());
    QCOMPARE(v3->text(), QString());
    // The tooltip wraps the title in a FONT tag even when the title is empty.
    QCOMPARE(v3->toolTip(), QStringLiteral("<FONT></FONT>"));

    QStandardItemModel films;
    QVERIFY(loadFilms(*m_orm, intoModel(&films), QStringLiteral("P-1"), m_db).ok());
    // F1 is enabled because video/F1.mp4 exists; F2 has no file.
    QCOMPARE(films.rowCount(), 2);
    QVERIFY(films.item(0)->isEnabled());
    QVERIFY(!films.item(1)->isEnabled());
    // Film items start at 0:00:00 and end at the film's stored duration.
    QCOMPARE(films.item(0)->data(Role::TimeIn).toString(), QStringLiteral("0:00:00"));
    QCOMPARE(films.item(1)->data(Role::TimeOut).toString(), QStringLiteral("0:00:30"));
    QCOMPARE(films.item(0)->data(Role::copyright).toString(), QStringLiteral("© Студия"));
    QCOMPARE(films.item(0)->data(Role::Techinfo).toString(), QStringLiteral("H.264"));
    QCOMPARE(films.item(0)->data(Role::Info).toString(), QStringLiteral("Описание"));
    // A NULL description leaves Info invalid instead of holding an empty string.
    QVERIFY(!films.item(1)->data(Role::Info).isValid());
}

void TstRowLoaders::everyKindGetsItsRoles()
{
    makeCollection();
    QStandardItemModel audio, images, texts;
    QVERIFY(loadSounds(*m_orm, intoModel(&audio), QStringLiteral("P-1"), m_db).ok());
    QVERIFY(loadImages(*m_orm, intoModel(&images), QStringLiteral("P-1"), m_db).ok());
    QVERIFY(loadTexts(*m_orm, intoModel(&texts), QStringLiteral("P-1"), m_db).ok());
    const QStandardItem *a = audio.item(0);
    QCOMPARE(a->data(Role::MType).toInt(), int(Kind::AudioFragment));
    QCOMPARE(a->data(Role::TimeOut).toString(), QStringLiteral("0:00:03"));
    QVERIFY(!a->data(Role::VideoID).isValid());
    QVERIFY(a->isEnabled());
    const QStandardItem *i = images.item(0);
    QCOMPARE(i->data(Role::MType).toInt(), int(Kind::Image));
    QCOMPARE(i->text(), QStringLiteral("Байкал"));
    QVERIFY(!i->icon().isNull());
    const QStandardItem *t = texts.item(0);
    QCOMPARE(t->data(Role::MType).toInt(), int(Kind::Title));
    QCOMPARE(t->text(), QStringLiteral("<b>Тайга</b>"));
    QCOMPARE(t->data(Role::Info).toString(), QStringLiteral("Учебник"));
    QCOMPARE(t->data(Role::bcolor).toString(), QStringLiteral("#FFFFFF"));
    // Every content kind shares the FOU, ProductUrl and ProductUin roles.
    for (const QStandardItem *item : {a, i, t}) {
        QCOMPARE(item->data(Role::FOU), QVariant(0));
        QCOMPARE(item->data(Role::ProductUrl), QVariant(m_db));
        QCOMPARE(item->data(Role::ProductUin).toString(), QStringLiteral("P-1"));
    }
}

void TstRowLoaders::productItem()
{
    makeCollection();
    QStandardItemModel model;
    QString windows = m_db;
    // Given a path with backslashes, the loader must still store the forward-slash form, since
    // ProductUrl is compared with m_db.
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The product loader fills the model directly and also returns the product row itself.
    const StoreResult<ProductRow> p = loadProducts(*m_orm, &model, windows);
    QVERIFY(p.ok());
    QCOMPARE(p.value.Uin, QStringLiteral("P-1"));
    const QStandardItem *item = model.item(0);
    QCOMPARE(item->text(), QStringLiteral("Природа России"));
    QCOMPARE(item->data(Role::MType).toInt(), int(Kind::Collection));
    QCOMPARE(item->data(Role::Series).toString(), QStringLiteral("Окружающий мир"));
    QCOMPARE(item->data(Role::scolor).toString(), QStringLiteral("#3DAEE9"));
    QCOMPARE(item->data(Role::bcolor).toString(), QStringLiteral("#202020"));
    QCOMPARE(item->data(Role::Info).toString(), QStringLiteral("<p>О пособии</p>"));
    QCOMPARE(item->data(Role::ProductUrl).toString(), m_db);
    // The product item is the collection, so it has neither a ProductUin nor a FOU role.
    QVERIFY(!item->data(Role::ProductUin).isValid());
    QVERIFY(!item->data(Role::FOU).isValid());
    QVERIFY(!item->icon().isNull());

    const QString emptyPath = m_dir.filePath(QStringLiteral("empty.db"));
    QVERIFY(NewDB_ORM::createCollectionDb(emptyPath).ok());
    NewDB_ORM empty(emptyPath);
    // A database with no product row gives NoProductRow and leaves the model as it was, still
    // holding one row.
    QCOMPARE(loadProducts(empty, &model, emptyPath).status.error, StoreError::NoProductRow);
    QCOMPARE(model.rowCount(), 1);
}

void TstRowLoaders::brokenTableListsNothing()
{
    makeCollection();
    // A file that is no database at the same place: every loader names the reason.
    const QString junk = m_dir.filePath(QStringLiteral("junk.db"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' do not form an SQLite database header, so opening fails with NotADatabase.
    f.write(QByteArray(4096, 'x'));
    f.close();
    NewDB_ORM db(junk);
    QStandardItemModel model;
    QCOMPARE(loadVideos(db, intoModel(&model), QStringLiteral("P"), junk).status.error,
             StoreError::NotADatabase);
    QCOMPARE(loadQuizs(db, intoModel(&model), QStringLiteral("P"), junk).status.error,
             StoreError::NotADatabase);
    QCOMPARE(loadProducts(db, &model, junk).status.error, StoreError::NotADatabase);
    // A failing loader adds no row at all.
    QCOMPARE(model.rowCount(), 0);
}

void TstRowLoaders::hostileFilmUins_data()
{
    QTest::addColumn<QString>("film"); // FilmUIN of the fragment, Uin of the film
    QTest::newRow("climbs out of the video folder") << QStringLiteral("../F1");
    QTest::newRow("names a subfolder") << QStringLiteral("sub/F1");
    QTest::newRow("absolute") << QStringLiteral("/F1");
    QTest::newRow("backslash") << QStringLiteral("sub\\F1");
    QTest::newRow("dots alone") << QStringLiteral("..");
}

void TstRowLoaders::hostileFilmUins()
{
    QFETCH(QString, film);
    // A real film lies wherever the UIN would lead, so only the UIN itself can disable the item.
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("video/sub")));
    for (const char *path :
         {"F1.mp4", "video/F1.mp4", "video/sub/F1.mp4", "video/sub\\F1.mp4", "video/...mp4"})
        QVERIFY(makeFilm(m_dir.filePath(QLatin1String(path))));
    CollectionWriter w;
    QVERIFY(w.open(m_db).ok());
    // The fragment and the film both carry the hostile UIN, so both loaders and filmFilePath are
    // tested on it.
    QVERIFY(w.insertVideo({QStringLiteral("v1"), film, QStringLiteral("Фрагмент"), {}, {}, {}, {}, {}}).ok());
    QVERIFY(w.insertFilm({film, QStringLiteral("Фильм"), {}, {}, {}, {}, QStringLiteral("0:00:02"), {}, {}})
                .ok());
    QVERIFY(w.commit().ok());
    QStandardItemModel videos, films;
    QVERIFY(loadVideos(*m_orm, intoModel(&videos), QStringLiteral("P"), m_db).ok());
    QVERIFY(loadFilms(*m_orm, intoModel(&films), QStringLiteral("P"), m_db).ok());
    for (const QStandardItem *item : {videos.item(0), films.item(0)}) {
        QVERIFY(!item->isEnabled());
        QVERIFY(!item->isSelectable());
    }
    // filmFilePath returns an empty path for such a UIN rather than a path to a real file.
    QCOMPARE(filmFilePath(m_db, film), QString());
}

void TstRowLoaders::everyLoaderMayBeCancelled_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("videos") << int(Kind::VideoFragment);
    QTest::newRow("images") << int(Kind::Image);
    QTest::newRow("sounds") << int(Kind::AudioFragment);
    QTest::newRow("titles") << int(Kind::Title);
    QTest::newRow("questions") << int(Kind::Question);
    QTest::newRow("films") << int(Kind::Film);
}

void TstRowLoaders::everyLoaderMayBeCancelled()
{
    QFETCH(int, kind);
    makeCollection();
    // rowLoader maps a Kind to the matching loader function and must return one for each kind
    // listed in the data.
    const RowLoader loader = rowLoader(kind);
    QVERIFY(loader);
    QList<QStandardItem *> items;
    int calls = 0;
    LoadHooks hooks;
    // A long list stops at the row where its collection stops being wanted.
    hooks.beforeRow = [&] { return ++calls < 2; };
    const StoreResult<int> loaded = loader(
        *m_orm, [&](QStandardItem *item) { items << item; }, QStringLiteral("P-1"), m_db, hooks);
    QCOMPARE(loaded.status.error, StoreError::Cancelled);
    QCOMPARE(calls, 2);
    QCOMPARE(items.size(), 1);
    // The single item shows which loader ran, through its MType role.
    QCOMPARE(items.first()->data(Role::MType), QVariant(kind));
    // The lambda sink keeps the items outside any model, so the test owns them and must delete
    // them.
    qDeleteAll(items);
}

LOVENTA_TEST_MAIN(TstRowLoaders)
#include "tst_rowloaders.moc"
