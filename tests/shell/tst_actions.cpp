// The window's commands in the real window: each of the form's twin actions and twin buttons is
// a view of one command, every control showing a command says its words to a screen reader, the
// tool bar draws its glyphs in the icon font, and no two commands share a key.

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "collectionfixture.h"
#include "common/actionregistry.h"
#include "common/appcontext.h"
#include "common/messageseam.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "testmain.h"
#include "windowfixture.h"

namespace {

// A glyph face is one code point of the icon font, above the scripts of words.
bool isGlyphText(const QString &text)
{
    // toUcs4 joins surrogate pairs, so a glyph outside the basic plane still counts as one point.
    // From 0xE000, the start of Unicode's private use area, upward: U+E00F passes, while "A" or
    // any two-point text fails.
    const QVector<uint> points = text.toUcs4();
    return points.size() == 1 && points.first() >= 0xE000;
}

} // namespace

// One running app is shared by all tests; commands are looked up in the registry by their dotted
// names and the form's widgets by object name.
class TestActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void twinActions_data();
    void twinActions();
    void twinButtons_data();
    void twinButtons();
    void singleControls_data();
    void singleControls();
    void screenReadersHearWords();
    void toolBarDrawsGlyphs();
    void menusDrawWords();
    void keysAreUnique();

private:
    ActionRegistry *actions() const { return m_app->ui()->actions(); }
    template <typename T> T *child(const QString &name) const
    {
        return m_app->mainWindow()->findChild<T *>(name);
    }
    // A view's command made available whatever the window shows now (a question's toggles, the
    // second screen's button), so that the views can be tried.
    QAction *available(const QString &name) const;

    QTemporaryDir m_dir;
    std::unique_ptr<LoventaApp> m_app;
};

void TestActions::initTestCase()
{
    QCoreApplication::setApplicationName(QString::fromUtf8("Ловента"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    QSettings().clear();
    // The application name and domain above must be set first, because the default QSettings
    // locates its store from them.
    QSettings().sync();
    QVERIFY(linkDataFiles(m_dir.path()));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("dbs")));
    QCOMPARE(writeCollection(m_dir.filePath(QStringLiteral("dbs/one.db")), natureCollection()), QString());
    // Every question and dialog the commands bring up is turned down.
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Cancel; });
    // Dialogs are rejected and file choosers return nothing, so every command the tests trigger is
    // answered at once and opens no file.
    MessageSeam::setDialogAnswerer([](QDialog *) { return int(QDialog::Rejected); });
    MessageSeam::setFileAnswerer([](const FileRequest &) { return QStringList(); });
    m_app = std::make_unique<LoventaApp>(nullptr, m_dir.path());
    QCOMPARE(m_app->start({}), std::nullopt);
    QVERIFY(waitUntilLoaded(m_app->ui()->collections()));
}

void TestActions::cleanupTestCase()
{
    m_app.reset();
    MessageSeam::setAnswerer({});
    MessageSeam::setDialogAnswerer({});
    MessageSeam::setFileAnswerer({});
}

QAction *TestActions::available(const QString &name) const
{
    // A null action is returned as it is, so the caller's check reports the unknown command;
    // otherwise visible and enabled are forced on, whatever the window's state had set.
    QAction *command = actions()->action(name);
    if (command) {
        command->setVisible(true);
        command->setEnabled(true);
    }
    return command;
}

void TestActions::twinActions_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("toolBar");
    QTest::addColumn<QString>("command");
    // Each row is the menu action's object name, the tool bar action's object name and the
    // registry command.
    const char *const rows[][3] = {{"actionNewScn", "actionNew", "scenario.new"},
                                   {"openScnsAction", "actionOpen", "scenario.open"},
                                   {"saveScnAction", "actionSave", "scenario.save"},
                                   {"saveAsScnAction", "actionsaveAs", "scenario.saveAs"},
                                   {"addVideoAction", "actionaddVideo", "scenario.add.video"},
                                   {"addSoundAction", "actionaddAudio", "scenario.add.sound"},
                                   {"addImageAction", "actionaddImages", "scenario.add.image"},
                                   {"addTextAction", "actionaddText", "scenario.add.title"},
                                   {"addQuestionAction", "actionaddQuestion", "scenario.add.question"},
                                   {"action_20", "actionswichColor", "view.lightTheme"},
                                   {"actionInfo", "action_16", "collection.info"}};
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
}

void TestActions::twinActions()
{
    QFETCH(QString, menu);
    QFETCH(QString, toolBar);
    QFETCH(QString, command);
    auto *menuAction = child<QAction>(menu);
    auto *toolBarAction = child<QAction>(toolBar);
    QVERIFY(menuAction);
    QVERIFY(toolBarAction);
    // The menu's item is the command; the tool bar's shows it.
    QAction *action = available(command);
    // The registry's action is the menu's action object itself; the tool bar holds a separate
    // action that copies its text, icon text and tool tip.
    QCOMPARE(action, menuAction);
    QVERIFY(toolBarAction != menuAction);
    QCOMPARE(toolBarAction->text(), action->text());
    QCOMPARE(toolBarAction->iconText(), action->iconText());
    QCOMPARE(toolBarAction->toolTip(), action->toolTip());
    QVERIFY(!action->text().isEmpty());
    // Menu text must be words, and the tool bar's icon text a single glyph.
    QVERIFY(!isGlyphText(action->text()));
    QVERIFY(isGlyphText(toolBarAction->iconText()));

    // Either one carries the command out, and the other shows what came of it.
    QSignalSpy triggered(action, &QAction::triggered);
    const bool checked = action->isChecked();
    toolBarAction->trigger();
    QCOMPARE(triggered.size(), 1);
    // One trigger flips a checkable command; a command that is not checkable keeps its state.
    QCOMPARE(action->isChecked(), action->isCheckable() ? !checked : checked);
    QCOMPARE(toolBarAction->isChecked(), action->isChecked());
    // Triggering the menu action second brings a toggle back, so each row leaves the window as it
    // found it.
    menuAction->trigger();
    QCOMPARE(triggered.size(), 2);
    QCOMPARE(action->isChecked(), checked);
    QCOMPARE(toolBarAction->isChecked(), checked);

    // Disabled, both are; and the tool bar's button takes no click.
    action->setEnabled(false);
    // Disabling only the command must also disable the tool bar's action and its button.
    QVERIFY(!toolBarAction->isEnabled());
    auto *button = qobject_cast<QToolButton *>(
        child<QToolBar>(QStringLiteral("mainToolBar"))->widgetForAction(toolBarAction));
    QVERIFY(button);
    QVERIFY(!button->isEnabled());
    // A click on the disabled button must reach neither action, so the count stays at 2.
    button->click();
    QCOMPARE(triggered.size(), 2);
    QCOMPARE(toolBarAction->isChecked(), checked);
    // Enabled again so later rows and tests find the command usable.
    action->setEnabled(true);
    QVERIFY(toolBarAction->isEnabled());
}

void TestActions::twinButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    // Each button has a twin whose name adds "_2"; both are expected to show the same command.
    const char *const rows[][2] = {
        {"playButton", "player.play"},          {"stopButton", "player.stop"},
        {"muteButton", "player.mute"},          {"nextScnButton", "lesson.next"},
        {"prevScnButton", "lesson.prev"},       {"tbPlayScns", "lesson.playScenario"},
        {"btnFullScreen", "player.fullScreen"}, {"btnFull2Screen", "player.secondScreen"},
        {"tbShowQuiz", "quiz.showAnswers"},     {"tbCheckQuiz", "quiz.check"}};
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestActions::twinButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, command);
    auto *first = child<QToolButton>(button);
    auto *twin = child<QToolButton>(button + QStringLiteral("_2"));
    QVERIFY(first);
    QVERIFY(twin);
    QAction *action = available(command);
    QVERIFY(action);
    QCOMPARE(first->defaultAction(), action);
    QCOMPARE(twin->defaultAction(), action);

    // A click on either carries the command out once; both show what came of it. Two clicks
    // bring a toggle back.
    // A command may take itself away (no slot after the last one); it is offered again.
    QSignalSpy triggered(action, &QAction::triggered);
    const bool checked = action->isChecked();
    twin->click();
    QCOMPARE(triggered.size(), 1);
    // Unlike the menu's twin actions, each button is checked only when the command is checkable
    // and was unchecked.
    QCOMPARE(first->isChecked(), action->isCheckable() && !checked);
    QCOMPARE(twin->isChecked(), first->isChecked());
    // The command is offered again because the first click may have disabled or hidden it.
    available(command);
    first->click();
    QCOMPARE(triggered.size(), 2);
    QCOMPARE(first->isChecked(), checked);
    QCOMPARE(twin->isChecked(), checked);
    // Both buttons show the command's icon text, not its menu text.
    QCOMPARE(first->text(), action->iconText());
    QCOMPARE(twin->text(), action->iconText());

    // Disabled, neither takes a click; hidden, neither shows.
    available(command);
    action->setEnabled(false);
    QVERIFY(!first->isEnabled());
    QVERIFY(!twin->isEnabled());
    twin->click();
    first->click();
    QCOMPARE(triggered.size(), 2);
    action->setVisible(false);
    QVERIFY(first->isHidden());
    QVERIFY(twin->isHidden());
    // Offered again at the end, so that the hidden state does not carry over into the next row.
    available(command);
    QVERIFY(!first->isHidden());
    QVERIFY(twin->isEnabled());
}

void TestActions::singleControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command");
    const char *const rows[][2] = {
        {"btnPlayerCtrlVis", "player.controls"}, {"closeAppAction", "app.quit"},
        {"clearScnsAction", "scenario.clear"},   {"collectScnAtion", "scenario.pack"},
        {"action_21", "view.library"},           {"action_23", "view.player"},
        {"action_22", "view.scenario"},          {"action_26", "view.defaultDocs"},
        {"supportEmail_action", "help.support"}};
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestActions::singleControls()
{
    QFETCH(QString, control);
    QFETCH(QString, command);
    QAction *action = actions()->action(command);
    QVERIFY(action);
    // A control is either a tool button whose default action is the command, or the command's
    // action itself.
    if (auto *button = child<QToolButton>(control))
        QCOMPARE(button->defaultAction(), action);
    else
        QCOMPARE(child<QAction>(control), action);
    QVERIFY(!action->text().isEmpty());
}

void TestActions::screenReadersHearWords()
{
    // Object names of the buttons checked, so the spot-check below can confirm the expected ones
    // were reached.
    QStringList checked;
    const QList<QToolButton *> buttons = m_app->mainWindow()->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        QAction *shown = button->defaultAction();
        if (!shown)
            continue;
        // A tool bar's button shows the form's second action, which shows the command.
        const QString name = actions()->nameOf(shown);
        // A button whose action is registered by name shows the command directly; otherwise the
        // registry is searched for the action with the same text and icon text.
        QAction *command = name.isEmpty() ? nullptr : shown;
        for (const QString &known : actions()->names()) {
            if (command)
                break;
            QAction *candidate = actions()->action(known);
            if (candidate->text() == shown->text() && candidate->iconText() == shown->iconText())
                command = candidate;
        }
        // Buttons that match no command are skipped.
        if (!command)
            continue;
        // A button without an object name is identified by its action's name.
        const QString who = button->objectName().isEmpty() ? shown->objectName() : button->objectName();
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(who));
        QVERIFY2(!isGlyphText(button->accessibleName()), qPrintable(who));
        // The button must read exactly the registry's words for the command.
        QCOMPARE(button->accessibleName(), ActionRegistry::accessibleName(command));
        // The tool tip stays the description.
        QCOMPARE(button->toolTip(), command->toolTip());
        checked << who;
    }
    // Both kinds must have been reached: named buttons and tool bar buttons identified through
    // their action.
    for (const char *name : {"playButton", "playButton_2", "muteButton_2", "btnPlayerCtrlVis",
                             "tbCheckQuiz_2", "actionOpen", "action_16", "actionswichColor"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
    // The words follow the state the glyph shows.
    auto *mute = child<QToolButton>(QStringLiteral("muteButton"));
    const QString before = mute->accessibleName();
    // Muting twice: the name changes with the state and comes back to its first value.
    QVERIFY(actions()->trigger(QStringLiteral("player.mute")));
    QVERIFY(mute->accessibleName() != before);
    QVERIFY(actions()->trigger(QStringLiteral("player.mute")));
    QCOMPARE(mute->accessibleName(), before);
}

void TestActions::toolBarDrawsGlyphs()
{
    const QString family = m_app->context().fonts.iconFont.family();
    QVERIFY(!family.isEmpty());
    auto *bar = child<QToolBar>(QStringLiteral("mainToolBar"));
    QVERIFY(bar);
    int glyphs = 0;
    const QList<QAction *> shown = bar->actions();
    for (QAction *action : shown) {
        if (action->isSeparator())
            continue;
        // Every non-separator action on the tool bar must have a tool button.
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        QVERIFY(button);
        QVERIFY2(isGlyphText(button->text()), qPrintable(action->objectName()));
        // Without the icon family the face would be drawn as an empty box.
        QCOMPARE(button->font().family(), family);
        const QFontMetrics metrics(button->font());
        const QVector<uint> points = button->text().toUcs4();
        // inFontUcs4 checks that the font really has the glyph, not only that the family was set.
        for (uint point : points)
            QVERIFY2(metrics.inFontUcs4(point), qPrintable(action->objectName()));
        ++glyphs;
    }
    // Eleven glyph buttons, one for each row of twinActions_data.
    QCOMPARE(glyphs, 11);
}

void TestActions::menusDrawWords()
{
    const QList<QMenu *> menus = m_app->mainWindow()->menuBar()->findChildren<QMenu *>();
    QVERIFY(!menus.isEmpty());
    for (QMenu *menu : menus) {
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            // Separators and submenu entries are skipped; a submenu's words are checked when its
            // own menu comes up in the loop.
            if (item->isSeparator() || item->menu())
                continue;
            QVERIFY2(!item->text().isEmpty(), qPrintable(item->objectName()));
            QVERIFY2(!isGlyphText(item->text()), qPrintable(item->objectName()));
            // An action's own font would draw the menu's words in it.
            QVERIFY2(!item->font().resolve(), qPrintable(item->objectName()));
        }
    }
}

void TestActions::keysAreUnique()
{
    // The program's own keys, which shortcuts would take from it.
    const QStringList ownKeys = {
        QStringLiteral("F6"),        QStringLiteral("F7"),    QStringLiteral("F8"),    QStringLiteral("F9"),
        QStringLiteral("F10"),       QStringLiteral("Space"), QStringLiteral("M"),     QStringLiteral("Del"),
        QStringLiteral("PgDown"),    QStringLiteral("PgUp"),  QStringLiteral("Right"), QStringLiteral("Left"),
        QStringLiteral("Backspace"), QStringLiteral("B"),     QStringLiteral("."),     QStringLiteral("Esc")};
    QMap<QString, QString> taken;
    const QList<QAction *> all = m_app->mainWindow()->findChildren<QAction *>();
    // Starts from every action under the window and adds the registry's actions that are not among
    // them, so each action is checked once.
    QList<QAction *> keyed = all;
    for (const QString &name : actions()->names()) {
        if (!keyed.contains(actions()->action(name)))
            keyed << actions()->action(name);
    }
    for (QAction *action : qAsConst(keyed)) {
        const QList<QKeySequence> keys = action->shortcuts();
        const QString who =
            actions()->nameOf(action).isEmpty() ? action->objectName() : actions()->nameOf(action);
        for (const QKeySequence &key : keys) {
            // PortableText spells a key the same way on every platform and locale, as the ownKeys
            // list is written.
            const QString text = key.toString(QKeySequence::PortableText);
            QVERIFY2(!ownKeys.contains(text), qPrintable(who + QStringLiteral(": ") + text));
            // A key that appears a second time fails and names both of its owners.
            QVERIFY2(!taken.contains(text), qPrintable(who + QStringLiteral(" and ") + taken.value(text) +
                                                       QStringLiteral(": ") + text));
            taken.insert(text, who);
        }
    }
    // Spot-checks of known bindings, which also show that the registry's actions were included in
    // the walk.
    QCOMPARE(taken.value(QStringLiteral("Ctrl+O")), QStringLiteral("scenario.open"));
    QCOMPARE(taken.value(QStringLiteral("F5")), QStringLiteral("player.controls"));
}

LOVENTA_TEST_MAIN(TestActions)
#include "tst_actions.moc"
