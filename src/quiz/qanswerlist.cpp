#include "quiz/qanswerlist.h"

QAnswerList::QAnswerList(QWidget *parent)
    : QListView(parent)
{
}
