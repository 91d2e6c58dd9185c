#pragma once

#include <QWidget>

class ActionRegistry;
class QAction;
class QAnswerList;
class QFrame;
class QLabel;
class QRandomGenerator;
class QStandardItemModel;
class QVariant;
struct AppFonts;

namespace presenting {
class AnswersItemDelegate;
}

// The player's question page: a question in large bold type, a thin line and its answers in a
// fresh random order, numbered. Its two toggles, the commands "quiz.showAnswers" and "quiz.check"
// that the player's control panels show, belong to it; every question starts with both off.
class QuizPage : public QWidget
{
    Q_OBJECT
public:
    QuizPage(const AppFonts &fonts, QRandomGenerator &random, ActionRegistry &actions,
             QWidget *parent = nullptr);

    // Fills the page: the question, then the answers (a list of texts) in a new random order,
    // each marked right or wrong by good (see QuizRules::rightAnswers), hidden and unchecked.
    void loadQuestion(const QString &question, const QVariant &answers, const QVariant &good);
    // The show-answers toggle was set to on.
    void showQuizAnsw(bool on);
    // The check toggle was set to on.
    void chekQuiz(bool on);
    // The player's page changed; the toggles are offered on this page only.
    void pageChanged(bool thisPage);

    // For the remote control, whatever is on screen: the page shows a question with answers,
    // and whether its answers are shown so that they can be checked.
    bool canShowAnswers() const;
    bool canCheck() const;
    bool answersShown() const;
    bool checking() const;

    QLabel *QuizLable;
    QFrame *line;
    QAnswerList *QuizAnswerList;
    QStandardItemModel *QuizAnswerModel;
    presenting::AnswersItemDelegate *delegate;

private:
    bool isCurrentPage() const;
    // Each answer's words for a screen reader, with its verdict while answers are checked.
    void speakAnswers();
    void showAnswerParts(bool shown);

    QRandomGenerator &m_random;
    QAction *m_show;
    QAction *m_check;
    int m_answerCount = 0;
};
