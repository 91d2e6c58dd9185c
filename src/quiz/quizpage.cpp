#include "quiz/quizpage.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "common/appfonts.h"
#include "quiz/answersitemdelegate.h"
#include "quiz/qanswerlist.h"
#include "quiz/quizrules.h"
#include "store/itemroles.h"

namespace {

void setShown(QAbstractButton *button, bool shown)
{
    if (button)
        button->setVisible(shown);
}

void setChecked(QAbstractButton *button, bool on)
{
    if (button)
        button->setChecked(on);
}

bool isChecked(const QAbstractButton *button)
{
    return button && button->isChecked();
}

} // namespace

QuizPage::QuizPage(const AppFonts &fonts, QRandomGenerator &random, const Toggles &toggles, QWidget *parent)
    : QWidget(parent)
    , m_random(random)
    , m_toggles(toggles)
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

    for (QAbstractButton *show : {m_toggles.show, m_toggles.show2}) {
        if (show)
            connect(show, &QAbstractButton::clicked, this, &QuizPage::showQuizAnsw);
    }
    for (QAbstractButton *check : {m_toggles.check, m_toggles.check2}) {
        if (check)
            connect(check, &QAbstractButton::clicked, this, &QuizPage::chekQuiz);
    }
}

void QuizPage::loadQuestion(const QString &question, const QVariant &answers, const QVariant &good)
{
    QuizLable->setText(question);
    QuizAnswerModel->clear();

    // Each question is first read alone: the answers of the last one were revealed and checked,
    // this one's are not.
    showQuizAnsw(false);
    chekQuiz(false);
    QStringList shown = QuizRules::shownAnswers(answers.toStringList());
    m_answerCount = shown.size();
    const bool any = m_answerCount > 0;
    setShown(m_toggles.show, any);
    setShown(m_toggles.show2, any);

    std::shuffle(shown.begin(), shown.end(), m_random);
    const QVector<bool> right = QuizRules::rightAnswers(shown, good);
    for (int i = 0; i < shown.size(); ++i) {
        auto *item = new QStandardItem(shown.at(i));
        item->setWhatsThis(shown.at(i));
        item->setEditable(false);
        item->setData(right.at(i) ? 1 : 0, Role::AnswerState);
        QuizAnswerModel->appendRow(item);
    }
}

void QuizPage::showQuizAnsw(bool on)
{
    setChecked(m_toggles.show, on);
    setChecked(m_toggles.show2, on);
    showAnswerParts(on);
}

void QuizPage::chekQuiz(bool on)
{
    setChecked(m_toggles.check, on);
    setChecked(m_toggles.check2, on);
    delegate->setCheckMode(on);
    QuizAnswerList->viewport()->update();
}

void QuizPage::pageChanged(bool thisPage)
{
    setShown(m_toggles.show, thisPage);
    setShown(m_toggles.show2, thisPage);
    const bool check = thisPage && isChecked(m_toggles.show);
    setShown(m_toggles.check, check);
    setShown(m_toggles.check2, check);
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
    return isChecked(m_toggles.show);
}

bool QuizPage::checking() const
{
    return delegate->checkMode();
}

bool QuizPage::isCurrentPage() const
{
    const auto *stack = qobject_cast<const QStackedWidget *>(parentWidget());
    return stack && stack->currentWidget() == this;
}

void QuizPage::showAnswerParts(bool shown)
{
    setShown(m_toggles.check, shown);
    setShown(m_toggles.check2, shown);
    QuizAnswerList->setVisible(shown);
    line->setVisible(shown);
}
