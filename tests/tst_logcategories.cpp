#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "collectionfixture.h"
#include "common/formwidgets.h"
#include "player/imagezoomview.h"
#include "store/newdb_orm.h"
#include "testmain.h"

namespace {

enum class Part { Common, Store, Player };

} // namespace

Q_DECLARE_METATYPE(Part)

// Each part of the program says its diagnostics under a category of its own, "loventa.<folder>",
// so that a technician can silence or pick out one part with QT_LOGGING_RULES. Each row makes one
// part say a real diagnostic: said while its category is on, and not at all once a rule turns that
// name's warnings off; said under any other name, it would be a warning nobody declared.
class TestLogCategories : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void switchedByName_data();
    void switchedByName();

private:
    // Makes the part say its diagnostic once.
    void provoke(Part part);

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestLogCategories::cleanup()
{
    QLoggingCategory::setFilterRules(QString());
}

void TestLogCategories::provoke(Part part)
{
    switch (part) {
    case Part::Common: {
        QObject form;
        QVERIFY(!FormWidgets::resolve(&form, nullptr).library.stack);
        break;
    }
    case Part::Store: {
        const QString path = m_dir.filePath(QStringLiteral("c%1.db").arg(++m_files));
        FixtureCollection c;
        c.product.Uin = QStringLiteral("U1");
        c.product.Name = QStringLiteral("Пособие");
        QCOMPARE(writeCollection(path, c), QString());
        NewDB_ORM db(path);
        QVERIFY(db.product().ok());
        QVERIFY(QFile::remove(path));
        QVERIFY(!db.product().ok());
        break;
    }
    case Part::Player: {
        ImageZoomView view;
        QVERIFY(!view.setImageData("not a picture at all"));
        break;
    }
    }
}

void TestLogCategories::switchedByName_data()
{
    QTest::addColumn<Part>("part");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("said"); // a pattern
    QTest::newRow("common") << Part::Common << "loventa.common"
                            << "^the form lacks mediaDockWidget \\(QDockWidget\\), ";
    QTest::newRow("store") << Part::Store << "loventa.store"
                           << "/c\\d+\\.db: the collection file is gone$";
    QTest::newRow("player") << Part::Player << "loventa.player"
                            << "^picture not shown: ";
}

void TestLogCategories::switchedByName()
{
    QFETCH(Part, part);
    QFETCH(QString, category);
    QFETCH(QString, said);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(said));
    provoke(part);
    QLoggingCategory::setFilterRules(category + QStringLiteral(".warning=false"));
    provoke(part);
}

LOVENTA_TEST_MAIN(TestLogCategories)
#include "tst_logcategories.moc"
