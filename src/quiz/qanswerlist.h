#pragma once

#include <QListView>

// The answers of the question on the quiz page.
class QAnswerList : public QListView
{
    Q_OBJECT
public:
    using QListView::QListView;
};
