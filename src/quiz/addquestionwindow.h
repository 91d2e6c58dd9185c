#pragma once

#include <QDialog>

class QDialogButtonBox;
class QFrame;
class QListView;
class QStandardItem;
class QStandardItemModel;
class QTextEdit;
class QToolButton;

// The editor of a home-made question: the question text, its answer variants and for each a
// mark of a correct answer. It only collects them; whoever runs it reads teQuestion's plain text
// and the rows of modelSetAnswer (text = answer, check-state role = a bool, true for a correct
// answer) after an accepted run, and pre-fills the same members to edit a question.
class addQuestionWindow : public QDialog
{
    Q_OBJECT

public:
    explicit addQuestionWindow(QWidget *parent = nullptr);

    // Titles the window for editing a question of the scenario rather than adding one.
    void setEditing(bool editing);

    QTextEdit *teQuestion;
    QFrame *line_1;
    QToolButton *btAddAnswer;
    QToolButton *btDelAnswer;
    QToolButton *btClearAnswer;
    QFrame *line_2;
    QListView *lvAnswers;
    QDialogButtonBox *buttonBox;
    QStandardItemModel *modelSetAnswer;

public slots:
    // Appends an empty, unmarked answer row and opens it for typing.
    void addAnswer();
    // Removes exactly the selected answer rows.
    void delAnswer();
    // Removes every answer row.
    void clearAnswer();
    // Keeps the question within its length and line limits.
    void techng();
    // Keeps an answer within its length limit.
    void ansChange(QStandardItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
