// The program finds the widgets of its main window by object name in a form loaded at run time,
// so nothing but this test notices when the form and the program drift apart.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QUiLoader>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "common/formwidgets.h"
#include "testmain.h"

namespace {

constexpr int NotAButton = FormEntry::NotAButton;
constexpr int Yes = FormEntry::Yes;

QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << message;
    g_previousHandler(type, context, message);
}

// Glyph faces are private-use code points of the icon font.
bool isGlyphText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QVector<uint> points = text.toUcs4();
    for (uint point : points) {
        if (!(point >= 0xE000 && point <= 0xF8FF) && !(point >= 0xF0000 && point <= 0xFFFFD))
            return false;
    }
    return true;
}

QString dataDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

class TestFormContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void objects_data();
    void objects();
    void everyFieldHasARow_data();
    void everyFieldHasARow();
    void glyphs_data();
    void glyphs();
    void pages();
    void scenarioGrid();
    void controlPanels_data();
    void controlPanels();
    void sectionButtonsExclusive_data();
    void sectionButtonsExclusive();
    void shortcuts();
    void styleSheets_data();
    void styleSheets();

private:
    template <typename T> T *child(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }
    QList<QAbstractButton *> glyphButtons() const;

    std::unique_ptr<QWidget> m_window;
    QString m_iconFamily;
};

void TestFormContract::initTestCase()
{
    const QString fontPath = dataDir() + QStringLiteral("/fonts/materialdesignicons-webfont.ttf");
    const int fontId = QFontDatabase::addApplicationFont(fontPath);
    QVERIFY2(fontId >= 0, qPrintable(fontPath));
    m_iconFamily = QFontDatabase::applicationFontFamilies(fontId).value(0);
    QCOMPARE(m_iconFamily, QStringLiteral("Material Design Icons"));

    QFile form(dataDir() + QStringLiteral("/MediaEditorMain4.ui"));
    QVERIFY2(form.open(QIODevice::ReadOnly), qPrintable(form.fileName()));
    QUiLoader loader;
    m_window.reset(loader.load(&form));
    QVERIFY2(m_window, qPrintable(loader.errorString()));
    QCOMPARE(m_window->objectName(), QStringLiteral("MainWindow"));
    QVERIFY(m_window->inherits("QMainWindow"));
}

void TestFormContract::objects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<int>("checkable");

    // The program's own table: a name dropped from the form or from the table fails here.
    for (const FormEntry &row : formTable())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QByteArray(row.type->className())
                                << int(row.checkable);
}

// Every field of the panes' structs has its row, so none stays null in a whole form.
void TestFormContract::everyFieldHasARow_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("fields");
    QTest::newRow("window") << int(FormEntry::Window) << int(sizeof(WindowForm) / sizeof(QObject *));
    QTest::newRow("library") << int(FormEntry::Library) << int(sizeof(LibraryForm) / sizeof(QObject *));
    QTest::newRow("player") << int(FormEntry::Player) << int(sizeof(PlayerForm) / sizeof(QObject *));
    QTest::newRow("scenario") << int(FormEntry::Scenario) << int(sizeof(ScenarioForm) / sizeof(QObject *));
}

void TestFormContract::everyFieldHasARow()
{
    QFETCH(int, pane);
    QFETCH(int, fields);
    const std::vector<FormEntry> &table = formTable();
    QCOMPARE(int(std::count_if(table.begin(), table.end(),
                               [pane](const FormEntry &row) { return row.pane == pane; })),
             fields);
    QStringList missing;
    FormWidgets::resolve(m_window.get(), &missing);
    QCOMPARE(missing, QStringList());
}

void TestFormContract::objects()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(int, checkable);

    // A second object of the same name would make findChild's answer depend on tree order.
    const QList<QObject *> found = m_window->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QObject *object = found.first();
    QVERIFY2(
        object->inherits(className.constData()),
        qPrintable(QStringLiteral("%1 is a %2").arg(name, QLatin1String(object->metaObject()->className()))));

    if (checkable == NotAButton)
        return;
    if (auto *action = qobject_cast<QAction *>(object))
        QCOMPARE(action->isCheckable(), checkable == Yes);
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        QCOMPARE(button->isCheckable(), checkable == Yes);
    else
        QFAIL("neither an action nor a button");
}

QList<QAbstractButton *> TestFormContract::glyphButtons() const
{
    QList<QAbstractButton *> result;
    const QList<QAbstractButton *> buttons = m_window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (isGlyphText(button->text()))
            result << button;
    }
    return result;
}

void TestFormContract::glyphs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QFont>("font");

    const QList<QAbstractButton *> buttons = glyphButtons();
    for (QAbstractButton *button : buttons) {
        const QByteArray row = button->objectName().toLatin1();
        QTest::newRow(row.constData()) << button->objectName() << button->text() << button->font();
    }
    // Toolbar buttons are made from the actions at run time and take the action's face and font.
    const QList<QAction *> actions = m_window->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (!isGlyphText(action->iconText()))
            continue;
        const QByteArray row = action->objectName().toLatin1();
        QTest::newRow(row.constData()) << action->objectName() << action->iconText() << action->font();
    }
}

void TestFormContract::glyphs()
{
    QFETCH(QString, glyph);
    QFETCH(QFont, font);

    // Without the icon family the face would be drawn as an empty box.
    QCOMPARE(font.family(), m_iconFamily);
    const QFontMetrics metrics(font);
    const QVector<uint> points = glyph.toUcs4();
    for (uint point : points)
        QVERIFY2(metrics.inFontUcs4(point), qPrintable(QString::number(point, 16)));
}

void TestFormContract::pages()
{
    auto *media = child<QStackedWidget>("mediaStackedWidget");
    QVERIFY(media);
    // The program adds the nine sections and relies on their indices 0-8.
    QCOMPARE(media->count(), 0);

    auto *player = child<QStackedWidget>("playerStackedWidget");
    auto *video = child<QGraphicsView>("PlayerGraphicsView");
    QVERIFY(player);
    QVERIFY(video);
    QCOMPARE(player->count(), 1);
    QVERIFY(player->widget(0)->isAncestorOf(video));
}

void TestFormContract::scenarioGrid()
{
    auto *grid = child<QGridLayout>("verticalLayout_5");
    QVERIFY(grid);
    // The scenario list is inserted at row 3, column 0; anything there would be covered.
    QVERIFY(!grid->itemAtPosition(3, 0));
    QVERIFY(grid->parentWidget());
    QVERIFY(grid->parentWidget()->parentWidget() == child<QDockWidget>("scenseDockWidget"));
}

void TestFormContract::controlPanels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("panel");

    // The control panels are hidden as a whole. The quiz page hides titlePlayerWidget_2, and the
    // "_2" quiz toggles must stay reachable there, so the "_2" set lives in playerControl.
    const char *const controls[] = {"playButton", "stopButton",     "prevScnButton", "nextScnButton",
                                    "muteButton", "positionSlider", "btnFullScreen", "btnFull2Screen",
                                    "tbPlayScns", "tbShowQuiz",     "tbCheckQuiz"};
    for (const char *control : controls) {
        const QString name = QString::fromLatin1(control);
        const QString twin = name + QStringLiteral("_2");
        QTest::newRow(control) << name << QStringLiteral("titlePlayerWidget_2");
        QTest::newRow(qPrintable(twin)) << twin << QStringLiteral("playerControl");
    }
    QTest::newRow("label_time_2") << QStringLiteral("label_time_2") << QStringLiteral("titlePlayerWidget_2");
    QTest::newRow("label_time_3") << QStringLiteral("label_time_3") << QStringLiteral("playerControl");
}

void TestFormContract::controlPanels()
{
    QFETCH(QString, name);
    QFETCH(QString, panel);

    auto *control = m_window->findChild<QWidget *>(name);
    auto *container = m_window->findChild<QWidget *>(panel);
    QVERIFY(control);
    QVERIFY(container);
    QVERIFY2(container->isAncestorOf(control), qPrintable(name + QStringLiteral(" is not in ") + panel));

    // The button that brings the panels back must not hide together with them.
    auto *toggle = child<QWidget>("btnPlayerCtrlVis");
    QVERIFY(toggle);
    QVERIFY(!container->isAncestorOf(toggle));
}

void TestFormContract::sectionButtonsExclusive_data()
{
    QTest::addColumn<QString>("name");
    const char *const sections[] = {"pbVideo", "pbAudio",     "pbImg",    "pbFilms", "pbTitles",
                                    "pbQuest", "pbMediaHtml", "pbDBList", "pbSeries"};
    for (const char *section : sections)
        QTest::newRow(section) << QString::fromLatin1(section);
}

void TestFormContract::sectionButtonsExclusive()
{
    QFETCH(QString, name);

    const QStringList sections = {
        QStringLiteral("pbVideo"),     QStringLiteral("pbAudio"),  QStringLiteral("pbImg"),
        QStringLiteral("pbFilms"),     QStringLiteral("pbTitles"), QStringLiteral("pbQuest"),
        QStringLiteral("pbMediaHtml"), QStringLiteral("pbDBList"), QStringLiteral("pbSeries")};
    // The program hides most section buttons at start; they must stay exclusive all the same.
    m_window->show();
    for (const QString &section : sections) {
        auto *button = m_window->findChild<QAbstractButton *>(section);
        QVERIFY(button);
        const bool shownAtStart =
            section == QLatin1String("pbDBList") || section == QLatin1String("pbSeries");
        button->setVisible(shownAtStart);
    }
    // Start from a different section each time, so every button has to uncheck a checked one.
    const QString previous = sections.at((sections.indexOf(name) + 1) % sections.size());
    m_window->findChild<QAbstractButton *>(previous)->setChecked(true);

    auto *button = m_window->findChild<QAbstractButton *>(name);
    button->setChecked(true);
    for (const QString &section : sections)
        QCOMPARE(m_window->findChild<QAbstractButton *>(section)->isChecked(), section == name);

    // A click on the checked section keeps it checked: some section is always current.
    button->click();
    QVERIFY(button->isChecked());
    m_window->hide();
}

void TestFormContract::shortcuts()
{
    // The program registers these itself; an action with the same key would make both ambiguous.
    const QStringList ownKeys = {
        QStringLiteral("F5"),    QStringLiteral("F6"),   QStringLiteral("F7"),        QStringLiteral("F8"),
        QStringLiteral("F9"),    QStringLiteral("F10"),  QStringLiteral("F11"),       QStringLiteral("Space"),
        QStringLiteral("M"),     QStringLiteral("Del"),  QStringLiteral("PgDown"),    QStringLiteral("PgUp"),
        QStringLiteral("Right"), QStringLiteral("Left"), QStringLiteral("Backspace"), QStringLiteral("B"),
        QStringLiteral(".")};
    QMap<QString, QString> taken;
    const QList<QAction *> actions = m_window->findChildren<QAction *>();
    for (QAction *action : actions) {
        const QList<QKeySequence> keys = action->shortcuts();
        for (const QKeySequence &key : keys) {
            const QString text = key.toString(QKeySequence::PortableText);
            QVERIFY2(!ownKeys.contains(text), qPrintable(action->objectName() + QStringLiteral(": ") + text));
            QVERIFY2(!taken.contains(text), qPrintable(action->objectName() + QStringLiteral(" and ") +
                                                       taken.value(text) + QStringLiteral(": ") + text));
            taken.insert(text, action->objectName());
        }
    }
}

void TestFormContract::styleSheets_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("dark") << QStringLiteral("css/QTDark.css");
    QTest::newRow("light") << QStringLiteral("css/QTLight.css");
}

void TestFormContract::styleSheets()
{
    QFETCH(QString, file);

    QFile sheetFile(dataDir() + QLatin1Char('/') + file);
    QVERIFY2(sheetFile.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(sheetFile.fileName()));
    const QString sheet = QString::fromUtf8(sheetFile.readAll());
    QVERIFY(!sheet.trimmed().isEmpty());

    g_warnings.clear();
    g_previousHandler = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(sheet);
    // The sheet is parsed when a widget is polished with it.
    m_window->show();
    QLabel probe(QStringLiteral("проба"));
    probe.ensurePolished();
    const QList<QAbstractButton *> buttons = glyphButtons();
    QCoreApplication::processEvents();
    qInstallMessageHandler(g_previousHandler);

    for (const QString &warning : qAsConst(g_warnings))
        QVERIFY2(!warning.contains(QLatin1String("Could not parse")), qPrintable(warning));

    // A theme must not take the icon font away from the glyph faces.
    for (QAbstractButton *button : buttons)
        QVERIFY2(button->font().family() == m_iconFamily, qPrintable(button->objectName()));

    m_window->hide();
    qApp->setStyleSheet(QString());
}

LOVENTA_TEST_MAIN(TestFormContract)
#include "tst_formcontract.moc"
