// The registry of the window's commands on its own: what a command is, triggering it by name,
// and controls bound to it as its views.

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "common/actionregistry.h"
#include "testmain.h"

namespace {

// Stands as a command's glyph in every test; only its identity matters, since it is compared as
// text.
const QString glyph(QChar(0xF40A));

// An empty text gives an empty tooltip, and the default empty key gives an empty QKeySequence,
// meaning no shortcut.
ActionSpec spec(const char *name, const char *text, const QString &face = QString(), const char *key = "",
                bool checkable = false)
{
    ActionSpec made;
    made.name = QString::fromLatin1(name);
    made.text = QString::fromUtf8(text);
    made.glyph = face;
    made.toolTip = made.text.isEmpty() ? QString() : QString::fromUtf8("Описание: ") + made.text;
    made.shortcut = QKeySequence(QString::fromLatin1(key));
    made.checkable = checkable;
    return made;
}

// Changes the command's state as the program does; an "again" row first takes the state away.
void change(QAction *action, const QString &what)
{
    // For the "again" rows the state is first removed, so that the second chain really turns it
    // back on. The views must then follow an actual change rather than an untouched default.
    if (what == QLatin1String("enabled again"))
        action->setEnabled(false);
    else if (what == QLatin1String("shown again"))
        action->setVisible(false);

    // Any text not listed here changes nothing.
    if (what == QLatin1String("disabled"))
        action->setEnabled(false);
    else if (what == QLatin1String("enabled again"))
        action->setEnabled(true);
    else if (what == QLatin1String("hidden"))
        action->setVisible(false);
    else if (what == QLatin1String("shown again"))
        action->setVisible(true);
    else if (what == QLatin1String("checked"))
        action->setChecked(true);
    else if (what == QLatin1String("another face"))
        action->setIconText(QString(QChar(0xF3E4)));
    else if (what == QLatin1String("other words"))
        action->setText(QString::fromUtf8("Скрыть панели"));
}

} // namespace

// init() makes a fresh window and registry for every test function, so no command carries over
// from one test to the next.
class TestActionRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void keysLieInTheWindow();
    void adoptedActionKeepsItsName();
    void nameGivenTwice();
    void trigger_data();
    void trigger();
    void unknownName();
    void buttonFollows_data();
    void buttonFollows();
    void buttonTriggers();
    void buttonCheckedByHand();
    void actionViewFollows_data();
    void actionViewFollows();
    void actionViewTriggers_data();
    void actionViewTriggers();
    void toolBarButton();
    void accessibleName_data();
    void accessibleName();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ActionRegistry> m_registry;
};

void TestActionRegistry::init()
{
    m_window = std::make_unique<QWidget>();
    m_registry = std::make_unique<ActionRegistry>(m_window.get());
}

void TestActionRegistry::cleanup()
{
    // The registry goes first, while the window it was made with still exists.
    m_registry.reset();
    m_window.reset();
}

// face is the glyph when the command has one, else its words. In the "words alone" row it is
// therefore the text.
void TestActionRegistry::commands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("checkable");
    // What buttons and tool bars show: the glyph, else the words.
    QTest::addColumn<QString>("face");

    QTest::newRow("a glyph and a key") << QStringLiteral("player.mute") << QString::fromUtf8("Выключить звук")
                                       << glyph << QStringLiteral("M") << false << glyph;
    QTest::newRow("words alone") << QStringLiteral("app.quit") << QString::fromUtf8("Выход") << QString()
                                 << QStringLiteral("Ctrl+Q") << false << QString::fromUtf8("Выход");
    QTest::newRow("checkable, no key") << QStringLiteral("lesson.playScenario") << QString::fromUtf8("Подряд")
                                       << glyph << QString() << true << glyph;
}

void TestActionRegistry::commands()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, glyph);
    QFETCH(QString, key);
    QFETCH(bool, checkable);
    QFETCH(QString, face);

    ActionSpec made;
    made.name = name;
    made.text = text;
    made.glyph = glyph;
    made.toolTip = QString::fromUtf8("Что делает команда");
    made.shortcut = QKeySequence(key);
    made.checkable = checkable;
    // add() returns the action it made. The checks below confirm that name and action lead to each
    // other and that names() lists only this command.
    QAction *action = m_registry->add(made);
    QVERIFY(action);
    QCOMPARE(m_registry->action(name), action);
    QCOMPARE(m_registry->nameOf(action), name);
    QCOMPARE(m_registry->names(), QStringList{name});
    QCOMPARE(action->text(), text);
    QCOMPARE(action->iconText(), face);
    QCOMPARE(action->toolTip(), QString::fromUtf8("Что делает команда"));
    QCOMPARE(action->shortcut(), QKeySequence(key));
    QCOMPARE(action->isCheckable(), checkable);
    // The menus would draw the words in the icon font.
    QVERIFY(!action->font().resolve());
}

// Only a command with a key is added to the window's actions. The window is then shown and made
// active, because a window shortcut fires only in the active window, and one press of M must
// trigger the keyed command exactly once.
void TestActionRegistry::keysLieInTheWindow()
{
    QAction *keyed = m_registry->add(spec("player.mute", "Звук", glyph, "M"));
    QAction *keyless = m_registry->add(spec("player.stop", "Стоп", glyph));
    QVERIFY(m_window->actions().contains(keyed));
    QVERIFY(!m_window->actions().contains(keyless));

    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QSignalSpy triggered(keyed, &QAction::triggered);
    QTest::keyClick(m_window.get(), Qt::Key_M);
    QCOMPARE(triggered.size(), 1);
}

void TestActionRegistry::adoptedActionKeepsItsName()
{
    // An action passed to add() is adopted. The same pointer comes back, its object name and
    // parent stay, and only the spec's text and key are put on it.
    QAction form(m_window.get());
    form.setObjectName(QStringLiteral("openScnsAction"));
    QAction *action = m_registry->add(spec("scenario.open", "Открыть сценарий…", {}, "Ctrl+O"), &form);
    QCOMPARE(action, &form);
    QCOMPARE(form.objectName(), QStringLiteral("openScnsAction"));
    QCOMPARE(form.parent(), m_window.get());
    QCOMPARE(form.text(), QString::fromUtf8("Открыть сценарий…"));
    QCOMPARE(form.shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // A menu of the form holds its key; the window must not hold it a second time.
    QVERIFY(!m_window->actions().contains(&form));
}

void TestActionRegistry::nameGivenTwice()
{
    QAction *first = m_registry->add(spec("scenario.save", "Сохранить"));
    // ignoreMessage declares the expected warning, so the warning gate in the test main does not
    // fail the suite over it.
    QTest::ignoreMessage(QtWarningMsg, "the command scenario.save is registered twice");
    QAction *second = m_registry->add(spec("scenario.save", "Другое"));
    // The second add returns the first action, and that action keeps the first spec's text.
    QCOMPARE(second, first);
    QCOMPARE(first->text(), QString::fromUtf8("Сохранить"));
    QCOMPARE(m_registry->names(), QStringList{QStringLiteral("scenario.save")});
}

// runs is true when the command is enabled and visible, or when runsWhenDisabled is set. For
// example, "hidden, runs all the same" is visible false with runsWhenDisabled true, so runs is
// true.
void TestActionRegistry::trigger_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("runsWhenDisabled");
    QTest::addColumn<bool>("runs");

    QTest::newRow("enabled") << false << true << true << false << true;
    QTest::newRow("enabled, checkable") << true << true << true << false << true;
    QTest::newRow("disabled") << false << false << true << false << false;
    QTest::newRow("disabled, checkable") << true << false << true << false << false;
    // A hidden action reads as disabled.
    QTest::newRow("hidden") << false << true << false << false << false;
    QTest::newRow("disabled, runs all the same") << false << false << true << true << true;
    QTest::newRow("hidden, runs all the same") << false << true << false << true << true;
}

void TestActionRegistry::trigger()
{
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, runsWhenDisabled);
    QFETCH(bool, runs);

    ActionSpec made = spec("lesson.next", "Дальше", glyph, "", checkable);
    made.runsWhenDisabled = runsWhenDisabled;
    QAction *action = m_registry->add(made);
    action->setEnabled(enabled);
    action->setVisible(visible);
    QSignalSpy triggered(action, &QAction::triggered);
    // trigger() returns whether the command ran. A checkable command that runs goes from unchecked
    // to checked, and its triggered signal carries true.
    QCOMPARE(m_registry->trigger(QStringLiteral("lesson.next")), runs);
    QCOMPARE(triggered.size(), runs ? 1 : 0);
    QCOMPARE(action->isChecked(), checkable && runs);
    if (checkable && runs)
        QCOMPARE(triggered.first().first().toBool(), true);
}

void TestActionRegistry::unknownName()
{
    QAction *known = m_registry->add(spec("lesson.next", "Дальше"));
    QSignalSpy triggered(known, &QAction::triggered);
    // A name that only resembles a known one finds nothing; a null action has an empty name, and
    // neither that name nor the empty name triggers anything.
    QCOMPARE(m_registry->action(QStringLiteral("lesson.nxet")), nullptr);
    QCOMPARE(m_registry->nameOf(nullptr), QString());
    QVERIFY(!m_registry->trigger(QStringLiteral("lesson.nxet")));
    QVERIFY(!m_registry->trigger(QString()));

    QToolButton button;
    button.setObjectName(QStringLiteral("nextScnButton"));
    // A failed bind warns and names the control by its object name. The button gets no default
    // action, and triggering the unbound view reaches no command.
    QTest::ignoreMessage(QtWarningMsg, "nextScnButton shows no command: there is none named lesson.nxet");
    QVERIFY(!m_registry->bind(&button, QStringLiteral("lesson.nxet")));
    QVERIFY(!button.defaultAction());
    QAction view;
    view.setObjectName(QStringLiteral("actionNext"));
    QTest::ignoreMessage(QtWarningMsg, "actionNext shows no command: there is none named lesson.nxet");
    QVERIFY(!m_registry->bind(&view, QStringLiteral("lesson.nxet")));
    view.trigger();
    QCOMPARE(triggered.size(), 0);
}

void TestActionRegistry::buttonFollows_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("disabled") << QStringLiteral("disabled");
    QTest::newRow("enabled again") << QStringLiteral("enabled again");
    QTest::newRow("hidden") << QStringLiteral("hidden");
    QTest::newRow("shown again") << QStringLiteral("shown again");
    QTest::newRow("checked") << QStringLiteral("checked");
    QTest::newRow("another face") << QStringLiteral("another face");
    QTest::newRow("other words") << QStringLiteral("other words");
}

void TestActionRegistry::buttonFollows()
{
    QFETCH(QString, change);
    // A checkable command with a glyph, so the buttons must mirror its checked state and show the
    // glyph as their text.
    QAction *action = m_registry->add(spec("player.controls", "Панели управления", glyph, "", true));
    // Two buttons for one command, as the form has them.
    QToolButton first(m_window.get());
    QToolButton twin(m_window.get());
    QVERIFY(m_registry->bind(&first, QStringLiteral("player.controls")));
    QVERIFY(m_registry->bind(&twin, QStringLiteral("player.controls")));
    // The window is shown so that isVisible on a button reflects the command; a button under an
    // unshown window reads as not visible whatever the command says.
    m_window->show();
    ::change(action, change);

    for (QToolButton *button : {&first, &twin}) {
        QCOMPARE(button->isEnabled(), action->isEnabled());
        QCOMPARE(button->isVisible(), action->isVisible());
        QCOMPARE(button->isChecked(), action->isChecked());
        QCOMPARE(button->isCheckable(), true);
        QCOMPARE(button->text(), action->iconText());
        QCOMPARE(button->toolTip(), action->toolTip());
        // A screen reader says the words, never the glyph.
        QCOMPARE(button->accessibleName(), ActionRegistry::accessibleName(action));
    }
    // These checks pin the mirrored values to known ones, not only to the command's current ones.
    if (change == QLatin1String("another face"))
        QCOMPARE(twin.text(), QString(QChar(0xF3E4)));
    if (change == QLatin1String("other words"))
        QCOMPARE(twin.accessibleName(), QString::fromUtf8("Скрыть панели"));
    // A hidden command leaves its buttons disabled as well as hidden.
    if (change == QLatin1String("hidden") || change == QLatin1String("disabled"))
        QVERIFY(!twin.isEnabled());
}

// A click on either button toggles the command, and the other button follows. After the command is
// disabled neither click counts, so the count stays at 2.
void TestActionRegistry::buttonTriggers()
{
    QAction *action = m_registry->add(spec("player.controls", "Панели управления", glyph, "", true));
    QToolButton first(m_window.get());
    QToolButton twin(m_window.get());
    QVERIFY(m_registry->bind(&first, QStringLiteral("player.controls")));
    QVERIFY(m_registry->bind(&twin, QStringLiteral("player.controls")));
    m_window->show();
    QSignalSpy triggered(action, &QAction::triggered);

    twin.click();
    QCOMPARE(triggered.size(), 1);
    QVERIFY(action->isChecked());
    QVERIFY(first.isChecked());
    first.click();
    QCOMPARE(triggered.size(), 2);
    QVERIFY(!action->isChecked());
    QVERIFY(!twin.isChecked());

    // A disabled command takes no click from either button.
    action->setEnabled(false);
    twin.click();
    first.click();
    QCOMPARE(triggered.size(), 2);
}

void TestActionRegistry::buttonCheckedByHand()
{
    // These buttons have no window and are never shown. Setting the checked state on one still
    // carries through to the command and to the twin.
    QAction *action = m_registry->add(spec("lesson.playScenario", "Подряд", glyph, "", true));
    QToolButton first;
    QToolButton twin;
    QVERIFY(m_registry->bind(&first, QStringLiteral("lesson.playScenario")));
    QVERIFY(m_registry->bind(&twin, QStringLiteral("lesson.playScenario")));
    QSignalSpy triggered(action, &QAction::triggered);
    twin.setChecked(true);
    QVERIFY(action->isChecked());
    QVERIFY(first.isChecked());
    first.setChecked(false);
    QVERIFY(!action->isChecked());
    QVERIFY(!twin.isChecked());
    // Setting a state carries nothing out.
    QCOMPARE(triggered.size(), 0);
}

void TestActionRegistry::actionViewFollows_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("disabled") << QStringLiteral("disabled");
    QTest::newRow("enabled again") << QStringLiteral("enabled again");
    QTest::newRow("hidden") << QStringLiteral("hidden");
    QTest::newRow("shown again") << QStringLiteral("shown again");
    QTest::newRow("checked") << QStringLiteral("checked");
    QTest::newRow("other words") << QStringLiteral("other words");
}

// A bound QAction view mirrors enabled, visible, checked, text and tooltip. Its iconText is
// compared with the constant glyph, so no row of this table changes the face.
void TestActionRegistry::actionViewFollows()
{
    QFETCH(QString, change);
    QAction *command = m_registry->add(spec("view.lightTheme", "Светлая тема", glyph, "Ctrl+L", true));
    QAction view;
    QVERIFY(m_registry->bind(&view, QStringLiteral("view.lightTheme")));
    ::change(command, change);

    QCOMPARE(view.isEnabled(), command->isEnabled());
    QCOMPARE(view.isVisible(), command->isVisible());
    QCOMPARE(view.isChecked(), command->isChecked());
    QCOMPARE(view.isCheckable(), true);
    QCOMPARE(view.text(), command->text());
    if (change == QLatin1String("other words"))
        QCOMPARE(view.text(), QString::fromUtf8("Скрыть панели"));
    QCOMPARE(view.iconText(), glyph);
    QCOMPARE(view.toolTip(), command->toolTip());
    // One key for one command: two would make both ambiguous.
    QVERIFY(view.shortcut().isEmpty());
}

void TestActionRegistry::actionViewTriggers_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << false << true;
    QTest::newRow("enabled, checkable") << true << true;
    QTest::newRow("disabled") << false << false;
    QTest::newRow("disabled, checkable") << true << false;
}

// view.trigger() runs the command even when the command is disabled, so the count is 1 in every
// row. A click on a tool bar button for the view adds one more only when the command is enabled: 2
// when enabled, 1 when disabled.
void TestActionRegistry::actionViewTriggers()
{
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QAction *command = m_registry->add(spec("scenario.open", "Открыть", glyph, "", checkable));
    QAction view;
    QVERIFY(m_registry->bind(&view, QStringLiteral("scenario.open")));
    command->setEnabled(enabled);
    QSignalSpy triggered(command, &QAction::triggered);
    QSignalSpy viewTriggered(&view, &QAction::triggered);
    // Triggered from code, a view runs the command as QAction::trigger runs a disabled action's
    // handlers; a click never reaches a disabled one.
    view.trigger();
    QCOMPARE(viewTriggered.size(), 1);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(command->isChecked(), checkable);
    QCOMPARE(view.isChecked(), command->isChecked());
    // The view follows the command's enabled state even though triggering it from code ran the
    // command.
    QCOMPARE(view.isEnabled(), enabled);
    QToolBar bar;
    bar.addAction(&view);
    bar.widgetForAction(&view)->show();
    // The bar itself is never shown, so only this button is shown before it is clicked.
    qobject_cast<QToolButton *>(bar.widgetForAction(&view))->click();
    QCOMPARE(triggered.size(), enabled ? 2 : 1);
    QCOMPARE(view.isChecked(), command->isChecked());
}

void TestActionRegistry::toolBarButton()
{
    QFont glyphs(QStringLiteral("Material Design Icons"), 18);
    // The glyph font is set before the commands are added, and the glyph command's button must
    // show it at point size 18.
    m_registry->setGlyphFont(glyphs);
    QAction *faced = m_registry->add(spec("scenario.open", "Открыть сценарий…", glyph));
    m_registry->add(spec("app.quit", "Выход"));
    QToolBar bar;
    // Text only, so each button draws its text, the glyph or the words, rather than an icon.
    bar.setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *open = bar.addAction(QStringLiteral("form's"));
    QAction *quit = bar.addAction(QStringLiteral("form's"));
    // Binding replaces the form's own text on these actions with the command's glyph or words.
    QVERIFY(m_registry->bind(open, QStringLiteral("scenario.open")));
    QVERIFY(m_registry->bind(quit, QStringLiteral("app.quit")));

    auto *openButton = qobject_cast<QToolButton *>(bar.widgetForAction(open));
    auto *quitButton = qobject_cast<QToolButton *>(bar.widgetForAction(quit));
    QVERIFY(openButton);
    QVERIFY(quitButton);
    QCOMPARE(openButton->text(), glyph);
    QCOMPARE(openButton->font().family(), glyphs.family());
    QCOMPARE(openButton->font().pointSize(), 18);
    // The accessible name comes from the words with the trailing ellipsis dropped, never from the
    // glyph.
    QCOMPARE(openButton->accessibleName(), QString::fromUtf8("Открыть сценарий"));
    // Words are drawn in the words' font.
    QCOMPARE(quitButton->text(), QString::fromUtf8("Выход"));
    QVERIFY(quitButton->font().family() != glyphs.family());
    QCOMPARE(quitButton->accessibleName(), QString::fromUtf8("Выход"));
    // The glyph and the words follow the command.
    faced->setText(QString::fromUtf8("Открыть урок…"));
    QCOMPARE(openButton->accessibleName(), QString::fromUtf8("Открыть урок"));
    faced->setEnabled(false);
    QVERIFY(!openButton->isEnabled());
}

// The rows state the rules for accessible names. A trailing ellipsis or three dots go, anything
// after a tab goes, a mnemonic ampersand goes and a doubled one becomes one. Empty text gives an
// empty name.
void TestActionRegistry::accessibleName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("words") << QString::fromUtf8("Стоп") << QString::fromUtf8("Стоп");
    QTest::newRow("ellipsis") << QString::fromUtf8("Открыть сценарий…")
                              << QString::fromUtf8("Открыть сценарий");
    QTest::newRow("three dots") << QString::fromUtf8("Открыть...") << QString::fromUtf8("Открыть");
    QTest::newRow("key after a tab") << QString::fromUtf8("Добавить видео…\tF6")
                                     << QString::fromUtf8("Добавить видео");
    QTest::newRow("mnemonic") << QString::fromUtf8("&Файл") << QString::fromUtf8("Файл");
    QTest::newRow("an ampersand itself")
        << QString::fromUtf8("Звук && свет") << QString::fromUtf8("Звук & свет");
    // Only the ending goes: "4.8" keeps its dot, and the name ends in "и".
    QTest::newRow("dots inside") << QString::fromUtf8("Версия 4.8 и…") << QString::fromUtf8("Версия 4.8 и");
    QTest::newRow("nothing") << QString() << QString();
}

void TestActionRegistry::accessibleName()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QAction action(text);
    // The name is taken from a plain QAction, so the rule depends on the text alone and not on any
    // registration.
    QCOMPARE(ActionRegistry::accessibleName(&action), name);
}

// With the widgets library this main builds a QApplication, which the buttons and tool bars here
// need. It runs the tests under the warning gate, so any warning not declared with ignoreMessage
// fails the suite.
LOVENTA_TEST_MAIN(TestActionRegistry)
#include "tst_actionregistry.moc"
