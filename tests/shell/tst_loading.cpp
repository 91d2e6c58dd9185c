/*
 * Opens a large collection, sends one presenter action while it is still loading, and checks that
 * the lists end up holding exactly one collection. In initTestCase, two fixture databases are
 * written in one series: BIG has 5000 rows of each content kind and SMALL has 3. init builds a
 * fresh app for each data row and returns Ok to every message box, and cleanup deletes that app.
 * The test opens BIG by emitting a double-click on the collections list. The first rows reaching
 * the video model schedule the row's action for the next event-loop pass. After loading ends, the
 * rows, heading, window title and open collection are compared with the expected collection.
 */
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBrowser>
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

namespace {

// perKind rows in each of video fragments, images, titles and questions; every second title
// holds "Белка", the others "Кошка", both followed by the collection's name.
FixtureCollection collection(const QString &uin, const QString &series, int perKind)
{
    // Each title ends with the uin, so any row can be traced back to its collection. For i odd the
    // title starts with "Белка", for i even with "Кошка". With perKind 3 and uin SMALL this gives
    // "Кошка SMALL", "Белка SMALL", "Кошка SMALL".
    FixtureCollection c;
    c.product.Uin = uin;
    c.product.Name = QStringLiteral("Пособие ") + uin;
    c.product.Series = series;
    c.product.Info = QStringLiteral("<p>О пособии ") + uin + QStringLiteral("</p>");
    for (int i = 0; i < perKind; ++i) {
        const QString n = QString::number(i);
        const QString title = (i % 2 ? QString::fromUtf8("Белка ") : QString::fromUtf8("Кошка ")) + uin;
        // Every video row shares fragment "F1". Its other fields stay empty.
        c.videos << VideoRow{QStringLiteral("V") + n, QStringLiteral("F1"), title, {}, {}, {}, {}, {}};
        c.images << ImageRow{QStringLiteral("I") + n, title, {}};
        c.texts << TextRow{QStringLiteral("T") + n, title, {}, {}};
        c.quizzes << QuizRow{QStringLiteral("Q") + n, title, {}, {}, 1};
    }
    return c;
}

// These are the four sections that collection() fills. Each must end with perKind rows of the
// opened collection.
const int contentSections[] = {Section::Video, Section::Images, Section::Titles, Section::Questions};

} // namespace

// Whatever the presenter does while a large collection opens, the lists end up holding exactly
// one collection, whole, and nothing crashes.
class TestLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void inputDuringLoading_data();
    void inputDuringLoading();

private:
    // Reads the label's text at the moment of the call, so it serves both inside the deferred
    // action and after loading.
    QString text(const char *label) const
    {
        return m_app->mainWindow()->findChild<QLabel *>(QString::fromLatin1(label))->text();
    }
    // Scans the collections model for the row whose Role::UIN matches and returns an invalid index
    // when none does.
    QModelIndex collectionIndex(const QString &uin) const;

    // Lives for the whole test case and holds the linked data files and the dbs folder with both
    // collections.
    QTemporaryDir m_dir;
    QString m_big;
    QString m_small;
    // Replaced in every init and deleted in every cleanup, so each data row starts with a new
    // window.
    LoventaApp *m_app = nullptr;
};

void TestLoading::initTestCase()
{
    // QSettings() builds its store from these names, so the clear in init and the app's own
    // settings use the same store.
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QVERIFY(m_dir.isValid());
    QVERIFY(linkDataFiles(m_dir.path()));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("dbs")));
    m_big = m_dir.filePath(QStringLiteral("dbs/big.db"));
    m_small = m_dir.filePath(QStringLiteral("dbs/small.db"));
    // An empty string from writeCollection means the database was written. With 5000 rows per
    // kind, loading spans enough batches for the action to land during it.
    QCOMPARE(writeCollection(m_big, collection(QStringLiteral("BIG"), QString::fromUtf8("Серия"), 5000)),
             QString());
    QCOMPARE(writeCollection(m_small, collection(QStringLiteral("SMALL"), QString::fromUtf8("Серия"), 3)),
             QString());
}

void TestLoading::cleanupTestCase()
{
    MessageSeam::setAnswerer({});
    MessageSeam::setDialogAnswerer({});
}

void TestLoading::init()
{
    // Clearing the settings keeps anything a previous row's app wrote from changing this start-up.
    QSettings().clear();
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    m_app = new LoventaApp(nullptr, m_dir.path());
    // No exit code from start means the app stays running.
    QCOMPARE(m_app->start({}), std::nullopt);
    // Two collections: start-up shows the series and opens none.
    QVERIFY(!m_app->ui()->collections()->isLoading());
}

void TestLoading::cleanup()
{
    // Deleting the app also deletes its window, so the next row's lookups cannot find an older
    // one.
    delete m_app;
    m_app = nullptr;
}

QModelIndex TestLoading::collectionIndex(const QString &uin) const
{
    const QStandardItemModel *collections = m_app->ui()->model(Section::Collections);
    for (int row = 0; row < collections->rowCount(); ++row)
        if (collections->item(row)->data(Role::UIN).toString() == uin)
            return collections->index(row, 0);
    return QModelIndex();
}

void TestLoading::inputDuringLoading_data()
{
    // The expected collection differs from BIG only when another collection is double-clicked. A
    // second double-click on BIG leaves BIG open.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("opened"); // the collection the lists hold at the end
    QTest::newRow("search") << QStringLiteral("search") << QStringLiteral("BIG");
    QTest::newRow("section switch") << QStringLiteral("section") << QStringLiteral("BIG");
    QTest::newRow("about window") << QStringLiteral("about") << QStringLiteral("BIG");
    QTest::newRow("series list click") << QStringLiteral("series") << QStringLiteral("BIG");
    QTest::newRow("another collection's double-click") << QStringLiteral("open") << QStringLiteral("SMALL");
    QTest::newRow("the same collection's double-click") << QStringLiteral("reopen") << QStringLiteral("BIG");
}

void TestLoading::inputDuringLoading()
{
    QFETCH(QString, action);
    QFETCH(QString, opened);
    MainUi *ui = m_app->ui();
    QMainWindow *window = m_app->mainWindow();
    QListView *collectionsView = ui->library()->view(Section::Collections);
    QString aboutText = QStringLiteral("not shown");
    // The dialog answerer reads the about window's text and accepts it, so the dialog never blocks
    // the event loop. aboutText keeps "not shown" if no dialog comes.
    MessageSeam::setDialogAnswerer([&](QDialog *dialog) {
        aboutText = dialog->findChild<QTextBrowser *>()->toPlainText();
        return int(QDialog::Accepted);
    });

    // The presenter's input arrives as an event between two batches of the big collection.
    bool actedWhileLoading = false;
    bool acted = false;
    QString headingWhileLoading;
    bool videoButtonWhileLoading = false;
    // Only the first rowsInserted schedules the action, because acted is set at once. The
    // zero-delay timer runs the action as its own event after the insertion has returned, not
    // inside the model's signal.
    QMetaObject::Connection trigger =
        connect(ui->model(Section::Video), &QStandardItemModel::rowsInserted, this, [&] {
            if (acted)
                return;
            acted = true;
            QTimer::singleShot(0, this, [&] {
                // These values are recorded before the action runs, so they show the state the
                // presenter saw, not the result of the action.
                actedWhileLoading = ui->collections()->isLoading();
                headingWhileLoading = text("PrjName_Title");
                videoButtonWhileLoading = !ui->library()->button(Section::Video)->isHidden();
                if (action == QLatin1String("search")) {
                    window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))
                        ->setText(QString::fromUtf8("белка"));
                    ui->lviewFilter();
                } else if (action == QLatin1String("section")) {
                    ui->library()->button(Section::Titles)->click();
                } else if (action == QLatin1String("about")) {
                    window->findChild<QAction *>(QStringLiteral("action_16"))->trigger();
                } else if (action == QLatin1String("series")) {
                    QListView *series = ui->library()->view(Section::Series);
                    const QModelIndex first = ui->model(Section::Series)->index(0, 0);
                    // A mouse click would both select the row and emit clicked, so both are done
                    // here.
                    series->selectionModel()->select(first, QItemSelectionModel::Select);
                    emit series->clicked(first);
                } else if (action == QLatin1String("open")) {
                    emit collectionsView->doubleClicked(collectionIndex(QStringLiteral("SMALL")));
                } else if (action == QLatin1String("reopen")) {
                    emit collectionsView->doubleClicked(collectionIndex(QStringLiteral("BIG")));
                }
            });
        });

    // Counts the loaded signals. The test expects exactly one, carrying the path of the collection
    // that stays open, even when a second double-click interrupts the first load.
    QSignalSpy loaded(ui->collections(), &CollectionBrowser::loaded);
    emit collectionsView->doubleClicked(collectionIndex(QStringLiteral("BIG")));
    // Right after the double-click returns, loading is still going on, so it continues through the
    // event loop.
    QVERIFY(ui->collections()->isLoading());
    // Allows up to a minute for 5000 rows of each of the four kinds.
    QTRY_VERIFY_WITH_TIMEOUT(!ui->collections()->isLoading(), 60000);
    // Both lambdas capture this function's locals by reference. Disconnecting keeps later
    // insertions from reaching them once the function returns.
    disconnect(trigger);
    QVERIFY(acted);
    QVERIFY(actedWhileLoading);
    // What the presenter saw meanwhile: the heading of a collection on its way, and the video
    // section's button as soon as its first rows were there.
    QCOMPARE(headingWhileLoading, QString::fromUtf8("Пособие BIG...загружается"));
    QVERIFY(videoButtonWhileLoading);
    QCOMPARE(loaded.count(), 1);

    const QString path = opened == QLatin1String("BIG") ? m_big : m_small;
    const int perKind = opened == QLatin1String("BIG") ? 5000 : 3;
    QCOMPARE(loaded.first().first().toString(), path);
    for (int section : contentSections) {
        const QStandardItemModel *model = ui->model(section);
        // An exact count catches a batch that was added twice and a half-loaded section alike.
        QCOMPARE(model->rowCount(), perKind);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QStandardItem *item = model->item(row);
            // Any row whose path, uin or title suffix belongs to the other collection fails the
            // test. This covers leftovers of an interrupted load.
            if (item->data(Role::ProductUrl).toString() != path ||
                item->data(Role::ProductUin).toString() != opened || !item->text().endsWith(opened))
                QFAIL(qPrintable(
                    QStringLiteral("section %1 row %2 is %3").arg(section).arg(row).arg(item->text())));
        }
    }
    // After loading, the heading holds the plain name, without the suffix it carried meanwhile.
    QCOMPARE(text("PrjName_Title"), QStringLiteral("Пособие ") + opened);
    QVERIFY(window->windowTitle().endsWith(QStringLiteral("Пособие ") + opened));
    QCOMPARE(ui->collections()->openCollection(), path);

    if (action == QLatin1String("search")) {
        // The rows that arrived after the search obey it as well.
        QListView *videos = ui->library()->view(Section::Video);
        // The search for "белка" must match "Белка" regardless of case. Odd rows stay shown and
        // even rows are hidden: row 0 ("Кошка BIG") is hidden and row 1 ("Белка BIG") is shown,
        // through row 4999.
        for (int row = 0; row < perKind; ++row)
            QCOMPARE(videos->isRowHidden(row), row % 2 == 0);
    } else if (action == QLatin1String("section")) {
        QCOMPARE(ui->getCurMediaIdx(), int(Section::Titles));
        // Both numbers are 5000, since no filter is set and the titles section holds all of BIG's
        // 5000 titles.
        QCOMPARE(text("labItmCount"), QStringLiteral("5000/5000"));
    } else if (action == QLatin1String("about")) {
        QCOMPARE(aboutText, QStringLiteral("О пособии BIG"));
    }
    // With a collection open, the info action can be chosen.
    QVERIFY(window->findChild<QAction *>(QStringLiteral("actionInfo"))->isEnabled());
}

LOVENTA_TEST_MAIN(TestLoading)
#include "tst_loading.moc"
