#pragma once

#include <QString>

// How an answer is written on a numbered line of an answer list; only what is drawn changes,
// never the stored answer.

// The row counted from 1, at least two digits: "01", "02", … "10".
QString answerNumber(int row);

// The answer trimmed, its first letter raised and a full stop added unless it already ends
// with ".", ";", "," or ":"; an empty answer stays empty.
QString shownAnswer(const QString &answer);
