#include <QAbstractButton>
#include <QMainWindow>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/appcontext.h"
#include "common/messageseam.h"
#include "library/librarypane.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "testmain.h"
#include "windowfixture.h"

// Collections as publishers make them, through real starts of the program: every UIN comes back
// at the next start, and a file that lacks a column shows what it has.
class TestCollectionFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyUinComesBack_data();
    void everyUinComesBack();
    void keysOfAnOlderVersionAreRead();
    void oneColumnMissing_data();
    void oneColumnMissing();

private:
    QString addCollection(const QString &file, const QString &uin, const QString &name);
    std::optional<int> start();
    void stop();
    // The registered keys below the group, sorted.
    static QStringList registeredKeys();
    // The UINs of the collection list, sorted (a NULL one as "<NULL>").
    QStringList listedUins() const;

    QTemporaryDir *m_dir = nullptr;
    LoventaApp *m_app = nullptr;
    QList<MessageRequest> m_messages;
};

void TestCollectionFiles::initTestCase()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
}

void TestCollectionFiles::init()
{
    QSettings().clear();
    QSettings().sync();
    m_dir = new QTemporaryDir;
    QVERIFY(linkDataFiles(m_dir->path()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dbs")));
    m_messages.clear();
    MessageSeam::setAnswerer([this](const MessageRequest &r) {
        m_messages << r;
        return QMessageBox::Ok;
    });
}

void TestCollectionFiles::cleanup()
{
    stop();
    delete m_dir;
    m_dir = nullptr;
    MessageSeam::setAnswerer({});
}

QString TestCollectionFiles::addCollection(const QString &file, const QString &uin, const QString &name)
{
    const QString path = m_dir->filePath(QStringLiteral("dbs/") + file);
    FixtureCollection c;
    // The writer keeps the key NOT NULL; a NULL one is put in afterwards.
    c.product.Uin = uin.isNull() ? QStringLiteral("null-to-be") : uin;
    c.product.Name = name;
    c.product.Series = QString::fromUtf8("Серия");
    const QString error = writeCollection(path, c);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    if (uin.isNull() && !runSql(path, "CREATE TABLE p AS SELECT * FROM product; DROP TABLE product;"
                                      "ALTER TABLE p RENAME TO product; UPDATE product SET Uin = NULL;"))
        qWarning("cannot make the UIN of %s NULL", qPrintable(path));
    return path;
}

std::optional<int> TestCollectionFiles::start()
{
    m_app = new LoventaApp(nullptr, m_dir->path());
    const std::optional<int> code = m_app->start({});
    if (!code && !waitUntilLoaded(m_app->ui()->collections()))
        qWarning("the collection did not finish loading");
    return code;
}

void TestCollectionFiles::stop()
{
    delete m_app;
    m_app = nullptr;
}

QStringList TestCollectionFiles::registeredKeys()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("settings/prpath"));
    QStringList keys = settings.allKeys();
    keys.sort();
    return keys;
}

QStringList TestCollectionFiles::listedUins() const
{
    QStringList uins;
    const QStandardItemModel *collections = m_app->ui()->model(Section::Collections);
    for (int row = 0; row < collections->rowCount(); ++row) {
        const QVariant uin = collections->item(row)->data(Role::UIN);
        uins << (uin.isValid() ? uin.toString() : QStringLiteral("<NULL>"));
    }
    uins.sort();
    return uins;
}

void TestCollectionFiles::everyUinComesBack_data()
{
    QTest::addColumn<QStringList>("uins"); // besides the plain collection "P"
    QTest::addColumn<QStringList>("keys"); // each UIN's key below "settings/prpath/", empty: none
    QTest::newRow("plain") << QStringList{QStringLiteral("P2")} << QStringList{QStringLiteral("P2")};
    QTest::newRow("slash") << QStringList{QStringLiteral("a/b")} << QStringList{QStringLiteral("a%2Fb")};
    QTest::newRow("leading and doubled slashes")
        << QStringList{QStringLiteral("/a//b/")} << QStringList{QStringLiteral("%2Fa%2F%2Fb%2F")};
    QTest::newRow("backslash") << QStringList{QStringLiteral("a\\b")} << QStringList{QStringLiteral("a%5Cb")};
    QTest::newRow("slash and backslash")
        << QStringList{QStringLiteral("a/b\\c")} << QStringList{QStringLiteral("a%2Fb%5Cc")};
    QTest::newRow("percent") << QStringList{QStringLiteral("100%")} << QStringList{QStringLiteral("100%25")};
    // Written the way an escaped slash is, yet another UIN: both come back, each to its own key.
    QTest::newRow("escapes beside what they look like")
        << QStringList{QStringLiteral("a/b"), QStringLiteral("a%2Fb"), QStringLiteral("a\\b"),
                       QStringLiteral("a%5Cb")}
        << QStringList{QStringLiteral("a%2Fb"), QStringLiteral("a%252Fb"), QStringLiteral("a%5Cb"),
                       QStringLiteral("a%255Cb")};
    QTest::newRow("spaces") << QStringList{QStringLiteral(" a  b ")} << QStringList{QStringLiteral(" a  b ")};
    QTest::newRow("Cyrillic") << QStringList{QString::fromUtf8("Пособие-1")}
                              << QStringList{QString::fromUtf8("Пособие-1")};
    // No key can name them; they are listed where they lie and never registered.
    QTest::newRow("empty") << QStringList{QStringLiteral("")} << QStringList{QString()};
    QTest::newRow("NULL") << QStringList{QString()} << QStringList{QString()};
}

void TestCollectionFiles::everyUinComesBack()
{
    QFETCH(QStringList, uins);
    QFETCH(QStringList, keys);
    QMap<QString, QString> pathOfKey;
    pathOfKey.insert(QStringLiteral("P"), addCollection(QStringLiteral("plain.db"), QStringLiteral("P"),
                                                        QString::fromUtf8("Простое")));
    QStringList firstListed{QStringLiteral("P")};
    QStringList laterListed{QStringLiteral("P")};
    for (int i = 0; i < uins.size(); ++i) {
        const QString path =
            addCollection(QStringLiteral("c%1.db").arg(i), uins.at(i), QStringLiteral("Пособие"));
        firstListed << (uins.at(i).isNull() ? QStringLiteral("<NULL>") : uins.at(i));
        if (!keys.at(i).isEmpty()) {
            pathOfKey.insert(keys.at(i), path);
            laterListed << uins.at(i);
        }
    }
    firstListed.sort();
    laterListed.sort();

    // The first start finds them all in "dbs" and registers those that have a UIN.
    QCOMPARE(start(), std::nullopt);
    QCOMPARE(listedUins(), firstListed);
    QCOMPARE(registeredKeys(), pathOfKey.keys());
    QSettings settings;
    // Nor is anything stored on the group itself, where an empty key would land.
    QVERIFY(!settings.contains(QStringLiteral("settings/prpath")));
    for (auto it = pathOfKey.cbegin(); it != pathOfKey.cend(); ++it)
        QCOMPARE(settings.value(QStringLiteral("settings/prpath/") + it.key()).toString(), it.value());
    stop();

    // The next start reads them from the settings alone ("dbs" is not looked at while any is
    // registered): every registered one is back, registered under the same key.
    QCOMPARE(start(), std::nullopt);
    QCOMPARE(listedUins(), laterListed);
    QCOMPARE(registeredKeys(), pathOfKey.keys());
    for (const QString &uin : qAsConst(laterListed))
        QVERIFY2(m_app->context().ProdDict.contains(uin), qPrintable(uin));
    QVERIFY(m_messages.isEmpty());
}

void TestCollectionFiles::keysOfAnOlderVersionAreRead()
{
    // An older version wrote a UIN's "/" into the key, which the settings keep as a subgroup.
    const QString plain =
        addCollection(QStringLiteral("plain.db"), QStringLiteral("P"), QString::fromUtf8("Простое"));
    const QString slashed =
        addCollection(QStringLiteral("slashed.db"), QStringLiteral("a/b"), QString::fromUtf8("Дробь"));
    {
        QSettings settings;
        settings.setValue(QStringLiteral("settings/prpath/P"), plain);
        settings.setValue(QStringLiteral("settings/prpath/a/b"), slashed);
        settings.sync();
    }
    QCOMPARE(start(), std::nullopt);
    QCOMPARE(listedUins(), (QStringList{QStringLiteral("P"), QStringLiteral("a/b")}));
    // Registered again under the key that reads back.
    QCOMPARE(registeredKeys(), (QStringList{QStringLiteral("P"), QStringLiteral("a%2Fb")}));
}

void TestCollectionFiles::oneColumnMissing_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("column");
    // Rows of video, images, audio, titles, questions and films once the collection is open;
    // "none" when the collection itself is not listed.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said"); // on standard error, %1 for the file; empty: nothing
    const QString whole = QStringLiteral("3 1 0 1 1 2");
    QTest::newRow("video without CCTitle")
        << QByteArray("video") << QByteArray("CCTitle") << whole << QString();
    QTest::newRow("video without Cover") << QByteArray("video") << QByteArray("Cover") << whole << QString();
    QTest::newRow("films without dtime") << QByteArray("films") << QByteArray("dtime") << whole << QString();
    QTest::newRow("films without KeyWords")
        << QByteArray("films") << QByteArray("KeyWords") << whole << QString();
    QTest::newRow("images without Title")
        << QByteArray("images") << QByteArray("Title") << whole << QString();
    QTest::newRow("texts without BGColor")
        << QByteArray("texts") << QByteArray("BGColor") << whole << QString();
    QTest::newRow("product without Info")
        << QByteArray("product") << QByteArray("Info") << whole << QString();
    QTest::newRow("product without Series")
        << QByteArray("product") << QByteArray("Series") << whole << QString();
    // Every question has no type then, so the one kept out by its type is listed too.
    QTest::newRow("quiz without Answers_Type")
        << QByteArray("quiz") << QByteArray("Answers_Type") << QStringLiteral("3 1 0 1 2 2") << QString();
    QTest::newRow("video without Uin")
        << QByteArray("video") << QByteArray("Uin") << QStringLiteral("0 1 0 1 1 2")
        << QStringLiteral("%1: the table video has no column Uin");
    QTest::newRow("quiz without Question")
        << QByteArray("quiz") << QByteArray("Question") << QStringLiteral("3 1 0 1 0 2")
        << QStringLiteral("%1: the table quiz has no column Question");
    QTest::newRow("product without Name")
        << QByteArray("product") << QByteArray("Name") << QStringLiteral("none")
        << QStringLiteral("%1: the table product has no column Name");
}

void TestCollectionFiles::oneColumnMissing()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, column);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    const QString path = m_dir->filePath(QStringLiteral("dbs/one.db"));
    QCOMPARE(writeCollection(path, natureCollection()), QString());
    QVERIFY(dropColumn(path, table, column));

    if (!said.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(said.arg(path)));
    const std::optional<int> code = start();
    if (shown == QLatin1String("none")) {
        // No collection at all: the program says so and ends.
        QCOMPARE(code, std::optional<int>(0));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages.first().text,
                 QString::fromUtf8("Нет установленных пособий или их расположение не доступно.\n\n"
                                   "Если пособия установленны, то переустановите их."));
        return;
    }
    QCOMPARE(code, std::nullopt);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_app->mainWindow()->windowTitle(), QString::fromUtf8("Ловента (версия 4.8): Природа"));
    QStringList counts;
    for (int section : {Section::Video, Section::Images, Section::Audio, Section::Titles, Section::Questions,
                        Section::Films}) {
        const int rows = m_app->ui()->model(section)->rowCount();
        counts << QString::number(rows);
        // A section's button shows exactly when it has something to show.
        QCOMPARE(!m_app->ui()->library()->button(section)->isHidden(), rows > 0);
    }
    QCOMPARE(counts.join(QLatin1Char(' ')), shown);
}

LOVENTA_TEST_MAIN(TestCollectionFiles)
#include "tst_collectionfiles.moc"
