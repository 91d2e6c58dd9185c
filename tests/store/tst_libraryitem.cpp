/*
 * Tests imgData2QIcon, which turns raw picture bytes into an icon, and addItm, which builds a
 * model item from ItemFields and inserts it at its sorted place. The thumbnail table feeds valid
 * PNG, JPEG and ICO data and many broken inputs. For each it checks the full size, scaled to 200
 * pixels high, the size within a 100x100 bound, and the colours drawn. The other tests cover the
 * roles and flags on a record, ordering by series, when layoutChanged fires, and when films and
 * fragments are disabled because their video file is missing beside the database.
 */
#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "mediafixture.h"
#include "store/itemroles.h"
#include "store/libraryitem.h"
#include "testmain.h"

class TstLibraryItem : public QObject
{
    Q_OBJECT

private slots:
    void thumbnail_data();
    void thumbnail();
    void damagedPictureCountsAsNoneOnceDrawn();
    void record();
    void sortOrder_data();
    void sortOrder();
    void layoutChangeOnlyWhenOrderMoves();
    void filmFileRule_data();
    void filmFileRule();
};

namespace {

// An icon file whose one entry holds a PNG and names it 256 x 256, whatever the PNG's own size.
QByteArray iconWithPng(const QByteArray &png)
{
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);                          // icon, one entry
    out << quint8(0) << quint8(0) << quint8(0) << quint8(0);                // 256 x 256, no palette
    // The offset is 22 because the PNG follows a 6-byte header and one 16-byte entry (2+2+2 and
    // 4+2+2+4+4).
    out << quint16(1) << quint16(32) << quint32(png.size()) << quint32(22); // planes, bits, bytes, offset
    return ico + png;
}

bool near(QRgb a, QColor b)
{
    // A margin below 24 per channel still matches after JPEG compression and scaling blur the
    // colours.
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}

} // namespace

void TstLibraryItem::thumbnail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");             // of the thumbnail; invalid: no icon at all
    QTest::addColumn<QSize>("small");            // when asked for at most 100 x 100
    QTest::addColumn<bool>("whole");             // the bottom right corner arrived too
    QTest::addColumn<QStringList>("complaints"); // what Qt's JPEG reader says, an entry a time
    const QSize none;
    // 80x40 scaled to 200 high gives 400x200, and within 100x100 gives 100x50.
    QTest::newRow("png scaled up to 200 high")
        << picture(80, 40, "PNG") << QSize(400, 200) << QSize(100, 50) << true << QStringList();
    // 640*200/480 rounds to 267. The bound gives 74 high because 100*200/267 rounds down to 74,
    // where the 640x480 original would give 75.
    QTest::newRow("jpeg scaled down to 200 high")
        << picture(640, 480, "JPEG") << QSize(267, 200) << QSize(100, 74) << true << QStringList();
    QTest::newRow("ico") << picture(64, 32, "ICO") << QSize(400, 200) << QSize(100, 50) << true
                         << QStringList();
    // The size comes from the PNG, not the entry: 30x60 scales to 100x200 despite the entry naming
    // 256 x 256.
    QTest::newRow("ico whose entry names another size")
        << iconWithPng(picture(30, 60, "PNG")) << QSize(100, 200) << QSize(50, 100) << true << QStringList();
    const QByteArray jpeg = picture(80, 40, "JPEG");
    QTest::newRow("jpeg without its end marker draws what it has")
        << jpeg.left(jpeg.size() - 12) << QSize(400, 200) << QSize(100, 50) << false
        << QStringList{QStringLiteral("Corrupt JPEG data: premature end of data segment")};
    // Half a JPEG gives no icon at all, not an empty one.
    QTest::newRow("jpeg cut in half") << jpeg.left(jpeg.size() / 2) << none << none << false
                                      << QStringList{QStringLiteral("Bogus Huffman table definition"),
                                                     QStringLiteral("Bogus Huffman table definition")};
    QTest::newRow("garbage") << QByteArray("this is not a picture at all") << none << none << false
                             << QStringList();
    QTest::newRow("empty") << QByteArray("") << none << none << false << QStringList();
    QTest::newRow("null") << QByteArray() << none << none << false << QStringList();
    const QByteArray png = picture(80, 40, "PNG");
    // PNG cut at any point, even only its end chunk, gives no icon.
    QTest::newRow("png cut after its header") << png.left(40) << none << none << false << QStringList();
    QTest::newRow("png cut in its body")
        << png.left(png.size() - 30) << none << none << false << QStringList();
    QTest::newRow("png without its end chunk")
        << png.left(png.size() - 12) << none << none << false << QStringList();
}

void TstLibraryItem::thumbnail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QSize, small);
    QFETCH(bool, whole);
    QFETCH(QStringList, complaints);
    // Each listed warning must be emitted, or the test fails.
    for (const QString &complaint : qAsConst(complaints))
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(complaint));
    const QIcon icon = imgData2QIcon(bytes);
    if (!size.isValid()) {
        // Not an icon that draws nothing: no icon, so the item is built without one.
        QVERIFY(icon.isNull());
        return;
    }
    QVERIFY(!icon.isNull());
    // 1000x1000 is above every expected size, so the pixmap comes back at the thumbnail's full
    // size, not enlarged to the request.
    const QImage full = icon.pixmap(QSize(1000, 1000)).toImage();
    QCOMPARE(full.size(), size);
    // The picture itself, not only its frame: yellow top-left quarter on dark cyan.
    QVERIFY(near(full.pixel(4, 4), Qt::yellow));
    // Only complete data is checked at the bottom right, since a truncated JPEG may leave that
    // corner undrawn.
    if (whole)
        QVERIFY(near(full.pixel(size.width() - 4, size.height() - 4), Qt::darkCyan));
    QCOMPARE(icon.actualSize(QSize(1000, 1000)), size);
    // A smaller picture keeps the aspect ratio.
    QCOMPARE(icon.pixmap(QSize(100, 100)).size(), small);
    // The disabled mode also draws, so items disabled by the film rule still show their picture.
    QVERIFY(!icon.pixmap(QSize(100, 100), QIcon::Disabled).isNull());
}

void TstLibraryItem::damagedPictureCountsAsNoneOnceDrawn()
{
    // Header and end chunk intact, the picture data garbled: only drawing can tell.
    QByteArray png = picture(80, 40, "PNG");
    // indexOf finds the IDAT chunk type, so +8 starts 4 bytes into its compressed data. XOR with
    // 0x5a scrambles 16 bytes while the chunk layout stays intact.
    const int data = png.indexOf("IDAT") + 8;
    for (int i = data; i < data + 16; ++i)
        png[i] = char(png.at(i) ^ 0x5a);
    const QIcon icon = imgData2QIcon(png);
    QVERIFY(!icon.isNull());
    // The icon only learns the data is bad when drawn: the first pixmap is null, and the icon
    // itself turns null afterwards.
    QVERIFY(icon.pixmap(QSize(100, 100)).isNull());
    // From then on the item shows as one without a picture.
    QVERIFY(icon.isNull());
    QVERIFY(icon.availableSizes().isEmpty());
}

void TstLibraryItem::record()
{
    QStandardItemModel model;
    ItemFields f;
    f.Title = QStringLiteral("Весна в лесу");
    f.UIN = QStringLiteral("t1");
    f.MType = Kind::Title;
    f.FOU = 0;
    f.bcolor = QStringLiteral("#112233");
    f.Icon = imgData2QIcon(picture(20, 10, "PNG"));
    // addItm also sets the model's sort role to Series.
    QStandardItem *item = addItm(&model, f);
    QCOMPARE(model.sortRole(), int(Role::Series));
    QCOMPARE(item->text(), f.Title);
    QCOMPARE(item->toolTip(), QStringLiteral("<FONT>Весна в лесу</FONT>"));
    QCOMPARE(item->statusTip(), f.Title);
    QCOMPARE(item->whatsThis(), f.Title);
    // Title items get a 450x105 size hint, unlike the 450x150 of HTML items.
    QCOMPARE(item->sizeHint(), QSize(450, 105));
    QCOMPARE(item->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    QCOMPARE(item->data(Role::bcolor).toString(), QStringLiteral("#112233"));
    // Series and VideoID stay unset rather than empty when ItemFields leaves them out.
    QVERIFY(!item->data(Role::Series).isValid());
    QVERIFY(!item->data(Role::VideoID).isValid());
    QVERIFY(!item->icon().isNull());
}

void TstLibraryItem::sortOrder_data()
{
    // Each entry is "series|name"; a series of "-" means none.
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("series by name") << QStringList{QStringLiteral("Б|1"), QStringLiteral("А|2"),
                                                   QStringLiteral("В|3")}
                                    << QStringList{QStringLiteral("2"), QStringLiteral("1"),
                                                   QStringLiteral("3")};
    // Latin A sorts before Cyrillic Я, and the two entries without a series go last in their
    // insertion order, 1 then 3.
    QTest::newRow("no series last") << QStringList{QStringLiteral("-|1"), QStringLiteral("Я|2"),
                                                   QStringLiteral("-|3"), QStringLiteral("A|4")}
                                    << QStringList{QStringLiteral("4"), QStringLiteral("2"),
                                                   QStringLiteral("1"), QStringLiteral("3")};
    QTest::newRow("one series keeps discovery order")
        << QStringList{QStringLiteral("Мир|1"), QStringLiteral("Мир|2"), QStringLiteral("Ан|3"),
                       QStringLiteral("Мир|4")}
        << QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
    // Series compare by code point: Z, b, Я, а, that is upper Latin, lower Latin, upper Cyrillic,
    // lower Cyrillic.
    QTest::newRow("case-sensitive: upper before lower")
        << QStringList{QStringLiteral("а|1"), QStringLiteral("Я|2"), QStringLiteral("b|3"),
                       QStringLiteral("Z|4")}
        << QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    // In UTF-16 the emoji's lead surrogate 0xD83D sorts below 0xFFFD. The expected order therefore
    // shows comparison by whole code point, not by UTF-16 unit.
    QTest::newRow("code points beyond the basic plane after U+FFFD")
        << QStringList{QString::fromUtf8("\U0001F600|1"), QString::fromUtf8("\uFFFD|2")}
        << QStringList{QStringLiteral("2"), QStringLiteral("1")};
    // An empty series differs from none: "" sorts before "a", while "-" (no series) still goes
    // last.
    QTest::newRow("empty series before any text")
        << QStringList{QStringLiteral("a|1"), QStringLiteral("|2"), QStringLiteral("-|3")}
        << QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")};
    QTest::newRow("content items keep insertion order")
        << QStringList{QStringLiteral("-|3"), QStringLiteral("-|1"), QStringLiteral("-|3"),
                       QStringLiteral("-|2")}
        << QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")};
}

void TstLibraryItem::sortOrder()
{
    QFETCH(QStringList, inserted);
    QFETCH(QStringList, expected);
    QStandardItemModel model;
    // The tester checks every signal the model emits during the inserts and reports faults as
    // QtTest failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int serial = 0;
    for (const QString &entry : inserted) {
        const QString series = entry.section(QLatin1Char('|'), 0, 0);
        ItemFields f;
        f.Title = entry.section(QLatin1Char('|'), 1);
        // The UIN records insertion order, so ties in title can be checked for stability below.
        f.UIN = QString::number(serial++);
        f.MType = Kind::Collection;
        if (series != QLatin1String("-"))
            f.Series = series;
        addItm(&model, f);
    }
    QStringList titles;
    QStringList uins;
    for (int row = 0; row < model.rowCount(); ++row) {
        titles << model.item(row)->text();
        uins << model.item(row)->data(Role::UIN).toString();
    }
    QCOMPARE(titles, expected);
    // Equal titles stay in insertion order.
    for (int i = 1; i < uins.size(); ++i)
        if (titles.at(i) == titles.at(i - 1))
            QVERIFY(uins.at(i).toInt() > uins.at(i - 1).toInt());
}

void TstLibraryItem::layoutChangeOnlyWhenOrderMoves()
{
    QStandardItemModel model;
    // Registered so QSignalSpy can record the arguments of layoutChanged.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    QSignalSpy layout(&model, &QStandardItemModel::layoutChanged);
    QSignalSpy inserted(&model, &QStandardItemModel::rowsInserted);
    ItemFields f;
    f.MType = Kind::Collection;
    f.Series = QStringLiteral("Б");
    addItm(&model, f);
    f.Series = QStringLiteral("В");
    addItm(&model, f);
    // Б then В land at the end, so no existing row moves.
    QCOMPARE(layout.count(), 0);
    f.Series = QStringLiteral("А");
    addItm(&model, f);
    // А sorts before both, which moves them and gives one layoutChanged, while rowsInserted still
    // fires for every insert.
    QCOMPARE(layout.count(), 1);
    QCOMPARE(inserted.count(), 3);
}

void TstLibraryItem::filmFileRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("film"); // role 51 for fragments, role 40 for films; "-" = NULL
    QTest::addColumn<bool>("makeFile");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("fragment, film present")
        << int(Kind::VideoFragment) << QStringLiteral("F1") << true << true;
    QTest::newRow("fragment, film absent")
        << int(Kind::VideoFragment) << QStringLiteral("F1") << false << false;
    QTest::newRow("fragment, NULL FilmUIN")
        << int(Kind::VideoFragment) << QStringLiteral("-") << true << false;
    QTest::newRow("film present") << int(Kind::Film) << QStringLiteral("F1") << true << true;
    QTest::newRow("film absent") << int(Kind::Film) << QStringLiteral("F1") << false << false;
    // An image with no video file stays enabled, so the rule applies only to films and fragments.
    QTest::newRow("image never tested") << int(Kind::Image) << QStringLiteral("F1") << false << true;
}

void TstLibraryItem::filmFileRule()
{
    QFETCH(int, kind);
    QFETCH(QString, film);
    QFETCH(bool, makeFile);
    QFETCH(bool, enabled);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The film is looked for as video/<id>.mp4 beside the database named in ProductUrl.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("video")));
    // makeFilm returns false without ffmpeg, so rows that need a file fail on machines without it.
    if (makeFile)
        QVERIFY(makeFilm(dir.filePath(QStringLiteral("video/F1.mp4"))));
    ItemFields f;
    f.Title = QStringLiteral("Фрагмент");
    f.MType = kind;
    f.dtime = QStringLiteral("0:00:01");
    // The database path as a Windows-style path still finds the film.
    f.ProductUrl = QDir::toNativeSeparators(dir.filePath(QStringLiteral("c.db")))
                       .replace(QLatin1Char('/'), QLatin1Char('\\'));
    // "-" becomes an invalid QVariant, standing for a NULL film id. The fragment is then disabled
    // even though F1.mp4 exists.
    const QVariant filmValue = film == QLatin1String("-") ? QVariant() : QVariant(film);
    // A film's own id is its UIN, while a fragment names its film in VideoID.
    if (kind == Kind::Film)
        f.UIN = filmValue;
    else
        f.VideoID = filmValue;
    QStandardItemModel model;
    QStandardItem *item = addItm(&model, f);
    QCOMPARE(item->isEnabled(), enabled);
    QCOMPARE(item->isSelectable(), enabled);
    if (kind == Kind::Film) {
        // A film item spans the whole film: TimeIn starts at 0:00:00 and TimeOut equals dtime.
        QCOMPARE(item->data(Role::TimeIn).toString(), QStringLiteral("0:00:00"));
        QCOMPARE(item->data(Role::TimeOut).toString(), QStringLiteral("0:00:01"));
        QCOMPARE(item->data(Role::dtime).toString(), QStringLiteral("0:00:01"));
    }
}

LOVENTA_TEST_MAIN(TstLibraryItem)
#include "tst_libraryitem.moc"
