#pragma once

#include <QListView>

// The answers of the question on the quiz page: a plain reading list.
class QAnswerList : public QListView
{
    Q_OBJECT
public:
    explicit QAnswerList(QWidget *parent = nullptr);
};
