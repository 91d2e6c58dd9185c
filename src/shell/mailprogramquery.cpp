/*
 * Runs xdg-mime without blocking to ask for the default mailto handler, and reports through the
 * callback whether one was named. Three paths can end the query: the process finishing, the
 * process failing to start, or the timer running out. A shared flag lets only the first of them
 * call answer.
 */
#include "shell/mailprogramquery.h"

#include <memory>

#include <QProcess>
#include <QTimer>

namespace {
// xdg-mime answers in well under a second; a desktop that takes longer counts as having none.
constexpr int patience = 5000;
} // namespace

void askDesktopForMailProgram(QObject *context, std::function<void(bool found)> answer)
{
    auto *query = new QProcess(context);
    auto *timer = new QTimer(query);
    auto answered = std::make_shared<bool>(false);
    auto finish = [query, answered, answer = std::move(answer)](bool found) {
        // A kill after the timeout can still bring finished or an error, and this flag makes any
        // later call do nothing.
        if (*answered)
            return;
        *answered = true;
        // deleteLater is used because finish runs inside the process's own signal handlers; the
        // timer is the process's child and goes with it.
        query->deleteLater();
        answer(found);
    };
    QObject::connect(
        query, &QProcess::finished, query, [query, finish](int code, QProcess::ExitStatus status) {
            const QString entry = QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed();
            // The desktop names only a program whose entry is installed.
            finish(status == QProcess::NormalExit && code == 0 && entry.endsWith(QLatin1String(".desktop")));
        });
    QObject::connect(query, &QProcess::errorOccurred, query, [finish](QProcess::ProcessError error) {
        // Only a failed start needs handling here: the process never ran, so finished does not
        // come.
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    QObject::connect(timer, &QTimer::timeout, query, [query, finish] {
        query->kill();
        finish(false);
    });
    timer->setSingleShot(true);
    timer->start(patience);
    query->setStandardInputFile(QProcess::nullDevice());
    query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                              QStringLiteral("x-scheme-handler/mailto")});
}
