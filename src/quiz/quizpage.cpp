/*
 * Builds the player's question page from a bold question label, a line and an answer list backed
 * by its own item model, and ties two checkable registry actions to it. loadQuestion fills the
 * model with shuffled answers, each marked right or wrong, and turns both toggles off.
 * showQuizAnsw shows or hides the list, the line and the check toggle, and chekQuiz switches the
 * delegate's check mode. After the rows or the mode change, speakAnswers rewrites each row's
 * screen-reader text, and the query methods read the same toggles and delegate.
 */
#include "quiz/quizpage.h"

#include <algorithm>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "common/actionregistry.h"
#include "common/appfonts.h"
#include "quiz/answersitemdelegate.h"
#include "quiz/qanswerlist.h"
#include "quiz/quizrules.h"
#include "store/itemroles.h"

namespace {

// An answer as a screen reader says it: its number, its text and, while answers are checked,
// whether it is right, which the page shows by striking the wrong ones out.
QString spokenAnswer(int row, const QString &text, bool right, bool checking)
{
    // simplified() collapses line breaks and runs of spaces so the answer reads as one phrase; row
    // 0 with text "Paris", right, while checking, becomes "Ответ 1: Paris, верно".
    QString spoken = QString::fromUtf8("Ответ %1: %2").arg(row + 1).arg(text.simplified());
    if (checking)
        spoken += right ? QString::fromUtf8(", верно") : QString::fromUtf8(", неверно");
    return spoken;
}

ActionSpec showSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("quiz.showAnswers");
    spec.text = QString::fromUtf8("Показать ответы");
    spec.glyph = QString(QChar(0xF279));
    spec.toolTip = QString::fromUtf8("Показать варианты ответов");
    spec.checkable = true;
    return spec;
}

ActionSpec checkSpec()
{
    ActionSpec spec;
    spec.name = QStringLiteral("quiz.check");
    spec.text = QString::fromUtf8("Проверить ответы");
    spec.glyph = QString(QChar(0xF12D));
    spec.toolTip = QString::fromUtf8("Проверить ответы");
    spec.checkable = true;
    return spec;
}

} // namespace

// As checkable actions, their triggered signal passes the new checked state straight into
// showQuizAnsw and chekQuiz.
QuizPage::QuizPage(const AppFonts &fonts, QRandomGenerator &random, ActionRegistry &actions, QWidget *parent)
    : QWidget(parent)
    , m_random(random)
    , m_show(actions.add(showSpec()))
    , m_check(actions.add(checkSpec()))
{
    setObjectName(QStringLiteral("QuizView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 50, 50, 15);
    layout->setSpacing(10);

    QuizLable = new QLabel;
    QuizLable->setObjectName(QStringLiteral("QuizLable"));
    QuizLable->setTextFormat(Qt::AutoText);
    QuizLable->setScaledContents(true);
    QuizLable->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QuizLable->setWordWrap(true);
    QuizLable->setFrameShape(QFrame::NoFrame);
    QuizLable->setFont(fonts.fontQuiz);
    QuizLable->setStyleSheet(QStringLiteral("QLabel {font-size: 20pt; font-weight: bold;}"));
    QuizLable->setMargin(10);

    line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: #909090;"));

    QuizAnswerList = new QAnswerList;
    QuizAnswerList->setObjectName(QStringLiteral("QuizAnswerList"));
    QuizAnswerList->setAccessibleName(QString::fromUtf8("Варианты ответов"));
    QuizAnswerModel = new QStandardItemModel(this);
    QuizAnswerModel->setObjectName(QStringLiteral("QuizAnswerModel"));
    QuizAnswerList->setModel(QuizAnswerModel);
    delegate = new presenting::AnswersItemDelegate(fonts.fontAnswer, false, QuizAnswerList);
    QuizAnswerList->setItemDelegate(delegate);
    QuizAnswerList->setSpacing(10);
    // A reading list under the question, not a box: the theme frames every list.
    QuizAnswerList->setStyleSheet(
        QStringLiteral("QAnswerList { border: none; background-color: transparent; }"));

    layout->addWidget(QuizLable);
    layout->addWidget(line);
    layout->addWidget(QuizAnswerList);

    connect(m_show, &QAction::triggered, this, &QuizPage::showQuizAnsw);
    connect(m_check, &QAction::triggered, this, &QuizPage::chekQuiz);
}

void QuizPage::loadQuestion(const QString &question, const QVariant &answers, const QVariant &good)
{
    QuizLable->setText(question);
    QuizAnswerModel->clear();

    // Each question is first read alone: the answers of the last one were revealed and checked,
    // this one's are not.
    showQuizAnsw(false);
    // chekQuiz(false) also runs speakAnswers, which does nothing here because the model was just
    // cleared; the spoken texts are written once the new rows exist.
    chekQuiz(false);
    QStringList shown = QuizRules::shownAnswers(answers.toStringList());
    m_answerCount = shown.size();
    // loadQuestion hides the show toggle for a question with no non-empty answers, and
    // m_answerCount keeps canShowAnswers false for it.
    m_show->setVisible(m_answerCount > 0);

    std::shuffle(shown.begin(), shown.end(), m_random);
    // The verdicts are computed on the list after it is shuffled, so right.at(i) belongs to row i;
    // shuffling after this call would pair answers with the wrong verdicts.
    const QVector<bool> right = QuizRules::rightAnswers(shown, good);
    for (int i = 0; i < shown.size(); ++i) {
        auto *item = new QStandardItem(shown.at(i));
        item->setWhatsThis(shown.at(i));
        item->setEditable(false);
        item->setData(right.at(i) ? 1 : 0, Role::AnswerState);
        QuizAnswerModel->appendRow(item);
    }
    speakAnswers();
}

void QuizPage::speakAnswers()
{
    // The verdict is spoken only while the delegate is in check mode, so a screen reader does not
    // hear it before the answers are checked on screen.
    const bool checking = delegate->checkMode();
    for (int row = 0; row < QuizAnswerModel->rowCount(); ++row) {
        QStandardItem *item = QuizAnswerModel->item(row);
        item->setData(spokenAnswer(row, item->text(), item->data(Role::AnswerState).toInt() == 1, checking),
                      Qt::AccessibleTextRole);
    }
}

void QuizPage::showQuizAnsw(bool on)
{
    // Setting the action's state here as well keeps the toggle in step when the call comes from
    // loadQuestion rather than from the action.
    m_show->setChecked(on);
    showAnswerParts(on);
}

void QuizPage::chekQuiz(bool on)
{
    m_check->setChecked(on);
    delegate->setCheckMode(on);
    speakAnswers();
    // Repaints the list so the delegate redraws every row in the new mode at once.
    QuizAnswerList->viewport()->update();
}

void QuizPage::pageChanged(bool thisPage)
{
    m_show->setVisible(thisPage);
    // The check toggle is offered only while the answers are shown, as showAnswerParts also keeps
    // it.
    m_check->setVisible(thisPage && m_show->isChecked());
}

bool QuizPage::canShowAnswers() const
{
    return isCurrentPage() && m_answerCount > 0;
}

bool QuizPage::canCheck() const
{
    return canShowAnswers() && answersShown();
}

bool QuizPage::answersShown() const
{
    return m_show->isChecked();
}

bool QuizPage::checking() const
{
    return delegate->checkMode();
}

bool QuizPage::isCurrentPage() const
{
    const auto *stack = qobject_cast<const QStackedWidget *>(parentWidget());
    // False when the page sits in anything other than a QStackedWidget, which makes both
    // can-queries false.
    return stack && stack->currentWidget() == this;
}

void QuizPage::showAnswerParts(bool shown)
{
    m_check->setVisible(shown);
    QuizAnswerList->setVisible(shown);
    line->setVisible(shown);
}
