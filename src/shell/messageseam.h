#pragma once

#include <functional>

#include <QMessageBox>

class QDialog;

// Every modal message box and dialog of the program goes through here, so that tests can answer
// them without an event loop blocking on a window nobody sees.
struct MessageRequest
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

namespace MessageSeam {
using Answerer = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
using DialogAnswerer = std::function<int(QDialog *)>;

// Shows the box modally, or hands it to the installed answerer.
QMessageBox::StandardButton show(QWidget *parent, const MessageRequest &request);
// Runs the dialog modally, or hands it to the installed dialog answerer.
int exec(QDialog *dialog);

// Install answerers (tests); an empty function restores the real windows.
void setAnswerer(Answerer answerer);
void setDialogAnswerer(DialogAnswerer answerer);
} // namespace MessageSeam
