/*
 * Tests the quiz page and its rules: which given answers count as right, how each answer's header
 * is drawn, and how the page shows, shuffles, marks and hides answers. Before each test a stacked
 * widget is built with a blank page and the quiz page. Four tool buttons are bound in pairs to the
 * show and check actions, so the two copies of each toggle can be checked against each other. The
 * data-driven tests call QuizRules directly. The others load questions into the page and inspect
 * its model, delegate and toggles.
 */
#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

#include "common/actionregistry.h"
#include "common/appfonts.h"
#include "quiz/answersitemdelegate.h"
#include "quiz/qanswerlist.h"
#include "quiz/quizpage.h"
#include "quiz/quizrules.h"
#include "store/itemroles.h"
#include "testmain.h"

// Showing and checking a question: which answers are right, how they are written, and the page
// with its toggles.
class TestQuiz : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rightAnswers_data();
    void rightAnswers();
    void painterTexts_data();
    void painterTexts();
    void freshOrderEachTime();
    void answersMarkedByRole63();
    void withoutAnswers();
    void eachQuestionStartsHidden();
    void checkModeIsOnePainter();
    void remoteQueriesFollowState();
    void longAnswerRowsGrow();

private:
    QStringList shownOrder() const;

    // The seed is fixed and the generator is made once per test object, not per test, so every
    // test function draws on from where the previous one stopped and shuffles repeat from run to
    // run.
    QRandomGenerator m_random{1234};
    QStackedWidget *m_stack = nullptr;
    QuizPage *m_page = nullptr;
    ActionRegistry *m_actions = nullptr;
    // The page's toggles as both control panels show them.
    struct
    {
        QAbstractButton *show = nullptr;
        QAbstractButton *show2 = nullptr;
        QAbstractButton *check = nullptr;
        QAbstractButton *check2 = nullptr;
    } m_toggles;
};

void TestQuiz::init()
{
    m_stack = new QStackedWidget;
    // The previous cleanup deleted the buttons these pointed to, so they are cleared before new
    // ones are bound.
    m_toggles = {};
    m_actions = new ActionRegistry(m_stack, m_stack);
    m_stack->addWidget(new QWidget);
    m_page = new QuizPage(AppFonts::fallback(), m_random, *m_actions);
    // Each action name is bound twice, so a click on either copy must be seen on the other. The
    // tests rely on this when they click one button and check the other.
    const std::pair<QAbstractButton **, const char *> toggles[] = {{&m_toggles.show, "quiz.showAnswers"},
                                                                   {&m_toggles.show2, "quiz.showAnswers"},
                                                                   {&m_toggles.check, "quiz.check"},
                                                                   {&m_toggles.check2, "quiz.check"}};
    for (const auto &[button, name] : toggles) {
        auto *tool = new QToolButton(m_stack);
        // Binding fails for an unknown action name, and the test then stops here rather than on a
        // null button later.
        QVERIFY(m_actions->bind(tool, QLatin1String(name)));
        *button = tool;
    }
    // Index 0 stays the blank widget, so a test can put another page in front with
    // setCurrentIndex(0).
    m_stack->addWidget(m_page);
    m_stack->setCurrentWidget(m_page);
    m_stack->resize(600, 500);
    m_stack->show();
    m_page->pageChanged(true);
}

void TestQuiz::cleanup()
{
    // The page, added to the stack, and the buttons, made with the stack as parent, are deleted
    // with it.
    delete m_stack;
}

// Reads the answers in the order the model holds them, which is the order they are shown after
// shuffling.
QStringList TestQuiz::shownOrder() const
{
    QStringList texts;
    for (int row = 0; row < m_page->QuizAnswerModel->rowCount(); ++row)
        texts << m_page->QuizAnswerModel->item(row)->text();
    return texts;
}

void TestQuiz::rightAnswers_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QVariant>("good");
    QTest::addColumn<QVector<bool>>("right");
    const QStringList digits{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("2")};
    QTest::newRow("list of a slot") << QStringList{QStringLiteral("Лиса"), QStringLiteral("Кит")}
                                    << QVariant(QStringList{QStringLiteral("Кит")})
                                    << QVector<bool>{false, true};
    // Text "12" marks only the answer equal to it, even though "1" and "2" both occur inside it.
    QTest::newRow("a part of the right answer is not right")
        << digits << QVariant(QStringLiteral("12")) << QVector<bool>{false, true, false};
    // Each line is trimmed on both sides, so " Лиса" with its "\r" matches the answer "Лиса\r",
    // and the empty line after the last break matches nothing.
    QTest::newRow("one right answer per line, Windows line ends")
        << QStringList{QStringLiteral("Лиса\r"), QStringLiteral("Волк"), QStringLiteral("Кит")}
        << QVariant(QStringLiteral(" Лиса\r\nКит\r\n")) << QVector<bool>{true, false, true};
    // With "Лиса, Волк" both named answers count and "Кит" does not.
    QTest::newRow("run-together text of an old collection")
        << QStringList{QStringLiteral("Лиса"), QStringLiteral("Волк"), QStringLiteral("Кит")}
        << QVariant(QStringLiteral("Лиса, Волк")) << QVector<bool>{true, true, false};
    // An invalid QVariant and an empty string both give all false rather than an error, with one
    // entry per answer.
    QTest::newRow("no right answers given") << digits << QVariant() << QVector<bool>{false, false, false};
    QTest::newRow("empty text") << digits << QVariant(QString()) << QVector<bool>{false, false, false};
    QTest::newRow("list without a match")
        << digits << QVariant(QStringList{QStringLiteral("3")}) << QVector<bool>{false, false, false};
    // Only a text of an old collection is searched within; a list's entries are whole answers.
    QTest::newRow("list entry holding an answer within it")
        << QStringList{QStringLiteral("1"), QStringLiteral("2")}
        << QVariant(QStringList{QStringLiteral("12")}) << QVector<bool>{false, false};
}

void TestQuiz::rightAnswers()
{
    QFETCH(QStringList, answers);
    QFETCH(QVariant, good);
    QFETCH(QVector<bool>, right);
    QCOMPARE(QuizRules::rightAnswers(answers, good), right);
}

void TestQuiz::painterTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("drawn");
    // Row 0 is written as "01.", then two spaces, then the answer with its first letter raised and
    // a full stop added because none ends it.
    QTest::newRow("lower-case, no stop") << 0 << QStringLiteral("да") << QStringLiteral("01.  Да.");
    QTest::newRow("colon kept") << 1 << QStringLiteral("Итак:") << QStringLiteral("02.  Итак:");
    // Row 9 gives "10.", and the trailing stop already there is kept once.
    QTest::newRow("stop not doubled, spaces trimmed")
        << 9 << QStringLiteral("  Москва.  ") << QStringLiteral("10.  Москва.");
    QTest::newRow("semicolon and comma kept") << 2 << QStringLiteral("один;") << QStringLiteral("03.  Один;");
    // As a rich-text document reads it: the markup goes and runs of spaces become one.
    QTest::newRow("markup drawn as its text")
        << 3 << QStringLiteral("<b>вода</b>") << QStringLiteral("04. вода.");
    // A leading digit is left as it is, and the stop is still added.
    QTest::newRow("a number is no letter") << 4 << QStringLiteral("12") << QStringLiteral("05.  12.");
}

void TestQuiz::painterTexts()
{
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(QString, drawn);
    QCOMPARE(QuizRules::paintedHeader(row, answer), drawn);
}

void TestQuiz::freshOrderEachTime()
{
    const QStringList answers{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в"),
                              QStringLiteral("г"), QStringLiteral("д")};
    QSet<QString> orders;
    // Each load draws a new shuffle from m_random, and twenty loads give twenty orders to compare.
    for (int i = 0; i < 20; ++i) {
        m_page->loadQuestion(QStringLiteral("Вопрос"), answers, QVariant());
        const QStringList order = shownOrder();
        // The shuffled list holds every answer, so the shuffle neither drops nor adds one.
        QCOMPARE(QSet<QString>(order.begin(), order.end()), QSet<QString>(answers.begin(), answers.end()));
        orders.insert(order.join(QLatin1Char(',')));
    }
    // 120 orders are possible; twenty draws that kept one order would be no shuffle at all.
    QVERIFY2(orders.size() > 10, qPrintable(QString::number(orders.size())));
    // The question text goes to the label unchanged.
    QCOMPARE(m_page->QuizLable->text(), QStringLiteral("Вопрос"));
}

void TestQuiz::answersMarkedByRole63()
{
    // The right answer is given as a plain string here rather than a list.
    m_page->loadQuestion(
        QStringLiteral("Кто живёт в лесу?"),
        QStringList{QStringLiteral("Лиса"), QString(), QStringLiteral("Кит"), QStringLiteral("\r")},
        QStringLiteral("Лиса"));
    // Blank answers are not listed.
    QCOMPARE(m_page->QuizAnswerModel->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QStandardItem *item = m_page->QuizAnswerModel->item(row);
        // AnswerState is 1 for the right answer "Лиса" and 0 for "Кит". The answers are shuffled,
        // so the row of each is found from its text.
        QCOMPARE(item->data(Role::AnswerState).toInt(), item->text() == QStringLiteral("Лиса") ? 1 : 0);
        QCOMPARE(item->whatsThis(), item->text());
        QVERIFY(!item->isEditable());
    }
}

void TestQuiz::withoutAnswers()
{
    // Answers are switched on before loading, to show that an empty question hides them anyway.
    m_page->showQuizAnsw(true);
    m_page->loadQuestion(QStringLiteral("Подумайте"), QStringList(), QVariant());
    // With no answers, all four toggles are hidden, whatever state was set before the load.
    for (QAbstractButton *button : {m_toggles.show, m_toggles.show2, m_toggles.check, m_toggles.check2})
        QVERIFY(button->isHidden());
    QVERIFY(m_page->line->isHidden());
    QVERIFY(m_page->QuizAnswerList->isHidden());
    QVERIFY(!m_page->canShowAnswers());
}

void TestQuiz::eachQuestionStartsHidden()
{
    const QStringList answers{QStringLiteral("а"), QStringLiteral("б")};
    m_page->loadQuestion(QStringLiteral("Первый"), answers, QStringLiteral("а"));
    QVERIFY(m_page->QuizAnswerList->isHidden());
    QVERIFY(m_toggles.check->isHidden());
    // Clicking the second panel's show button checks the first, because both share one action.
    m_toggles.show2->click();
    QVERIFY(m_toggles.show->isChecked());
    QVERIFY(!m_page->QuizAnswerList->isHidden());
    // The check toggle appears only once the answers are shown.
    QVERIFY(!m_toggles.check->isHidden());
    m_toggles.check->click();
    QVERIFY(m_toggles.check2->isChecked());
    // Hiding and showing the answers of one question keeps check mode.
    m_toggles.show->click();
    // Hiding the answers hides the check toggle too, but check mode stays on.
    QVERIFY(m_page->QuizAnswerList->isHidden());
    QVERIFY(m_toggles.check->isHidden());
    QVERIFY(m_page->checking());
    m_toggles.show->click();
    QVERIFY(m_page->checking());
    QVERIFY(m_toggles.check2->isChecked());

    // The next question is read alone first: its answers hidden, nothing crossed out.
    m_page->loadQuestion(QStringLiteral("Второй"), answers, QStringLiteral("б"));
    QVERIFY(m_page->QuizAnswerList->isHidden());
    QVERIFY(m_page->line->isHidden());
    QVERIFY(!m_page->checking());
    for (QAbstractButton *toggle : {m_toggles.show, m_toggles.show2, m_toggles.check, m_toggles.check2})
        QVERIFY(!toggle->isChecked());
    QVERIFY(!m_toggles.show->isHidden());
    QVERIFY(!m_toggles.show2->isHidden());
    QVERIFY(m_toggles.check->isHidden());
    QVERIFY(m_toggles.check2->isHidden());
    // Checking needs the answers to be shown first, so it is off for a new question.
    QVERIFY(!m_page->canCheck());
}

void TestQuiz::checkModeIsOnePainter()
{
    // The list's delegate is an AnswersItemDelegate that starts outside check mode.
    auto *painter = qobject_cast<presenting::AnswersItemDelegate *>(m_page->QuizAnswerList->itemDelegate());
    QVERIFY(painter);
    QVERIFY(!painter->checkMode());
    for (bool on : {true, false, true}) {
        // Each switch, including going back to a value set before, must change the mode of the
        // same delegate object and not put in a new one. Both check buttons follow the switch.
        m_page->chekQuiz(on);
        QCOMPARE(m_page->QuizAnswerList->itemDelegate(), painter);
        QCOMPARE(painter->checkMode(), on);
        QCOMPARE(m_toggles.check->isChecked(), on);
        QCOMPARE(m_toggles.check2->isChecked(), on);
    }
}

void TestQuiz::remoteQueriesFollowState()
{
    m_page->loadQuestion(QStringLiteral("Вопрос"), QStringList{QStringLiteral("а")}, QVariant());
    // Answers can be shown as soon as a question has one, but checking waits until they are shown.
    QVERIFY(m_page->canShowAnswers());
    QVERIFY(!m_page->canCheck());
    m_page->showQuizAnsw(true);
    QVERIFY(m_page->canCheck());
    // Another page in front: nothing to show or check, whatever the buttons say.
    m_stack->setCurrentIndex(0);
    QVERIFY(!m_page->canShowAnswers());
    QVERIFY(!m_page->canCheck());
    // Hidden with its window, the page still answers by its state.
    m_stack->setCurrentWidget(m_page);
    // Hiding the whole window is not the same as another page being current, so canCheck stays
    // true.
    m_stack->hide();
    QVERIFY(m_page->canCheck());
}

void TestQuiz::longAnswerRowsGrow()
{
    const QString shortAnswer = QStringLiteral("Да");
    // The long answer is 30 copies of a 20-character phrase, 600 characters, far wider than the
    // 400-pixel row.
    const QString longAnswer = QString(QStringLiteral("очень длинный ответ ")).repeated(30);
    m_page->showQuizAnsw(true);
    m_page->loadQuestion(QStringLiteral("Вопрос"), QStringList{shortAnswer, longAnswer}, QVariant());
    QAbstractItemDelegate *painter = m_page->QuizAnswerList->itemDelegate();
    QStyleOptionViewItem option;
    // The given height of 10 has no effect on the result: the hint's height comes from the text
    // wrapped at the 400 width.
    option.rect = QRect(0, 0, 400, 10);
    const QModelIndex first = m_page->QuizAnswerModel->index(0, 0);
    const QModelIndex second = m_page->QuizAnswerModel->index(1, 0);
    const QSize a = painter->sizeHint(option, first);
    const QSize b = painter->sizeHint(option, second);
    // The hint takes its width from the option's rect.
    QCOMPARE(a.width(), 400);
    // Rows are shuffled, so the long answer is found by its text rather than by its row.
    const QModelIndex longIndex = first.data().toString() == longAnswer ? first : second;
    const QModelIndex shortIndex = longIndex == first ? second : first;
    // Wrapping must make the long row more than half again as tall as the one-line row.
    QVERIFY(painter->sizeHint(option, longIndex).height() >
            3 * painter->sizeHint(option, shortIndex).height() / 2);
    QVERIFY(a.height() > 30 && b.height() > 30);
    // An invalid index gets an empty size, not a row's size.
    QCOMPARE(painter->sizeHint(option, QModelIndex()), QSize());
}

LOVENTA_TEST_MAIN(TestQuiz)
#include "tst_quiz.moc"
