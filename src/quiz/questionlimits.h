#pragma once

#include <QString>

// How long a home-made question and its answers may grow while the presenter types. Each
// function returns the text to keep: the text itself when it is within the limit.
namespace QuestionLimits {

constexpr int questionLength = 558; // a longer question keeps 555 characters and "..."
constexpr int questionBreaks = 12;  // a question with more line breaks keeps its first 12 lines
constexpr int answerLength = 255;   // a longer answer, once trimmed, keeps 255 and "..."

QString cutQuestion(const QString &plain);
QString cutAnswer(const QString &answer);

} // namespace QuestionLimits
