#pragma once

#include <functional>
#include <memory>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

// Runs blocking client work on a thread of its own while this thread's event loop goes on
// carrying out the commands; true when the work ended within timeoutMs. The work must end by
// itself (its waits are bounded), since it uses the caller's variables.
inline bool offThread(const std::function<void()> &work, int timeoutMs = 60000)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    bool finished = false;
    // Queued, so a thread that ends before the loop runs still ends the loop.
    QObject::connect(
        thread.get(), &QThread::finished, &loop,
        [&] {
            finished = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return finished;
}
