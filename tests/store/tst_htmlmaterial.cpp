/*
 * Tests htmlTitle, which pulls the title text out of raw HTML bytes; loadHTMLfile, which builds
 * one model item for an HTML file; and loadHTML, which fills a model from HTML files in a
 * directory tree. The title table covers declared and undeclared encodings, entities, tag case,
 * surrounding whitespace, the first of several titles, unclosed markup, and empty or binary input,
 * which gives a null string. The item test checks the item's text, roles and flags, and that a PNG
 * with the same base name becomes its icon. The listing test shows which files loadHTML picks up
 * and that it clears the model first.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "store/htmlmaterial.h"
#include "store/itemroles.h"
#include "testmain.h"

class TstHtmlMaterial : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void item();
    void listing();
};

void TstHtmlMaterial::title_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("title");
    QTest::newRow("utf-8") << QByteArray(
                                  "<html><head><title>Круговорот воды</title></head><body></body></html>")
                           << QStringLiteral("Круговорот воды");
    QTest::newRow("first of two") << QByteArray("<title>Первый</title><title>Второй</title>")
                                  << QStringLiteral("Первый");
    QTest::newRow("upper case tag, spaces trimmed")
        << QByteArray("<HTML><HEAD><TITLE>\n  Лес  \n</TITLE></HEAD></HTML>") << QStringLiteral("Лес");
    QTest::newRow("entities") << QByteArray("<title>Вода &amp; лёд</title>") << QStringLiteral("Вода & лёд");
    QTest::newRow("no title") << QByteArray("<html><body><h1>Без заголовка</h1></body></html>") << QString();
    QTest::newRow("unclosed markup") << QByteArray("<html><head><title>Обрыв<body><p>")
                                     << QStringLiteral("Обрыв");
    // "Лес" in windows-1251, with the charset declared.
    QTest::newRow("windows-1251 with meta")
        << QByteArray(
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
               "<title>\xcb\xe5\xf1</title></head></html>")
        << QStringLiteral("Лес");
    // Bytes that are not valid UTF-8, with no charset declared, come back one character per byte
    // rather than being dropped or replaced.
    QTest::newRow("broken bytes, no charset")
        << QByteArray("<title>A\xff\xfe B</title>") << QString::fromUtf8("Aÿþ B");
    QTest::newRow("empty") << QByteArray() << QString();
    // The explicit length of 9 keeps the leading NUL bytes; the tag after them is never closed, so
    // there is no title.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02<title", 9) << QString();
}

void TstHtmlMaterial::title()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    QCOMPARE(htmlTitle(html), title);
}

void TstHtmlMaterial::item()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Карта мира.html"));
    // Called before the file is written, so the failure must be reported as a missing file.
    QVERIFY(!loadHTMLfile(path).ok());
    QCOMPARE(loadHTMLfile(path).status.error, StoreError::FileMissing);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body>no title here</body></html>");
    f.close();
    // A file without a title still loads: the text falls back to the file's base name, and there
    // is no icon because no PNG lies beside it yet.
    StoreResult<std::unique_ptr<QStandardItem>> plain = loadHTMLfile(path);
    QVERIFY(plain.ok());
    QCOMPARE(plain.value->text(), QStringLiteral("Карта мира"));
    QVERIFY(plain.value->icon().isNull());

    // A 64x32 PNG with the HTML file's base name becomes the icon at its own size.
    QImage thumb(64, 32, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    QVERIFY(thumb.save(dir.filePath(QStringLiteral("Карта мира.png"))));
    StoreResult<std::unique_ptr<QStandardItem>> withThumb = loadHTMLfile(path);
    const QStandardItem *item = withThumb.value.get();
    QVERIFY(!item->icon().isNull());
    QCOMPARE(item->icon().availableSizes().value(0), QSize(64, 32));
    QCOMPARE(item->sizeHint(), QSize(450, 150));
    // The UIN role holds the full file path, and the status tip holds the base name.
    QCOMPARE(item->data(Role::UIN).toString(), path);
    QCOMPARE(item->data(Role::MType).toInt(), int(Kind::Html));
    QCOMPARE(item->data(Role::FOU).toInt(), 1);
    QCOMPARE(item->toolTip(), QString());
    QCOMPARE(item->statusTip(), QStringLiteral("Карта мира"));
    QCOMPARE(item->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
}

void TstHtmlMaterial::listing()
{
    QTemporaryDir app;
    QVERIFY(app.isValid());
    QDir root(app.path());
    // water has a nested folder, and .hidden is a hidden sibling, so the listing's depth and
    // hidden-folder rules show.
    QVERIFY(root.mkpath(QStringLiteral("mediahtml/water/deeper")));
    QVERIFY(root.mkpath(QStringLiteral("mediahtml/.hidden")));
    // Each file's title is its own base name, so an item's text names the file it came from.
    const auto touch = [&](const QString &name) {
        QFile f(root.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<title>");
        f.write(QFileInfo(name).baseName().toUtf8());
        f.write("</title>");
    };
    touch(QStringLiteral("mediahtml/water/rain.html"));
    touch(QStringLiteral("mediahtml/water/notes.HTML"));
    touch(QStringLiteral("mediahtml/water/deeper/too-deep.html"));
    touch(QStringLiteral("mediahtml/top-level.html"));
    touch(QStringLiteral("mediahtml/.hidden/secret.html"));

    QStandardItemModel model;
    // A left-over row shows that loadHTML clears the model before filling it.
    model.appendRow(new QStandardItem(QStringLiteral("left over")));
    // With no directory given, it searches mediahtml under the app path. Only rain counts:
    // top-level.html lies directly in that folder, notes.HTML has an upper-case extension,
    // too-deep.html is a level too deep, and .hidden is hidden.
    QCOMPARE(loadHTML(&model, QString(), app.path()), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.item(0)->text(), QStringLiteral("rain"));
    // Given mediahtml/water itself, it reads one folder level down and finds too-deep, not rain.
    QCOMPARE(loadHTML(&model, root.filePath(QStringLiteral("mediahtml/water")), QString()), 1);
    QCOMPARE(model.item(0)->text(), QStringLiteral("too-deep"));
    // A missing folder returns 0 and still leaves the model cleared.
    QCOMPARE(loadHTML(&model, root.filePath(QStringLiteral("absent")), QString()), 0);
    QCOMPARE(model.rowCount(), 0);
}

LOVENTA_TEST_MAIN(TstHtmlMaterial)
#include "tst_htmlmaterial.moc"
