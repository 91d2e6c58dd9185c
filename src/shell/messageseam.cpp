/*
 * Sends each modal message box or dialog either to a real Qt window or to a function installed by
 * tests. Each answerer lives in a function-local static, so one setter call replaces it for every
 * later caller.
 */
#include "shell/messageseam.h"

#include <QDialog>

namespace {
MessageSeam::Answerer &answerer()
{
    static MessageSeam::Answerer instance;
    return instance;
}

MessageSeam::DialogAnswerer &dialogAnswerer()
{
    static MessageSeam::DialogAnswerer instance;
    return instance;
}
} // namespace

QMessageBox::StandardButton MessageSeam::show(QWidget *parent, const MessageRequest &request)
{
    // An empty std::function tests false, so clearing the answerer brings back the real box.
    if (answerer())
        return answerer()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int MessageSeam::exec(QDialog *dialog)
{
    if (dialogAnswerer())
        return dialogAnswerer()(dialog);
    return dialog->exec();
}

void MessageSeam::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

void MessageSeam::setDialogAnswerer(DialogAnswerer a)
{
    dialogAnswerer() = std::move(a);
}
