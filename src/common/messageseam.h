#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMap>
#include <QMessageBox>
#include <QSize>
#include <QStringList>

class QDialog;
class QFileDialog;

// Every modal message box, file dialog, input dialog and dialog of the program goes through here,
// so that tests can answer them without an event loop blocking on a window nobody sees.
struct MessageRequest
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // A family for the box's text (the scenario file's boxes use their own); empty: the default.
    QString fontFamily = {};
    // A title bar with a close button only.
    bool closeButtonOnly = false;
    // Own texts for some of the standard buttons (such as "copy the address" for Yes).
    QMap<QMessageBox::StandardButton, QString> buttonTexts = {};
    // The text can be selected and copied, for addresses and paths the user may need elsewhere.
    bool selectableText = false;
};

struct FileRequest
{
    enum Mode { Open, OpenMany, Save };
    Mode mode;
    QString title;
    QString directory;
    // Filters separated by ";;", each "Name (*.a *.b)" with nothing after its parenthesis: the
    // dialog reads anything else as bare words.
    QString filter;
};

struct TextRequest
{
    QString title;
    QString label;
    QString text;
    QString okText;
    QString cancelText;
    QSize size;
    // Applied to the text while it is typed (e.g. to drop characters a name may not hold).
    std::function<QString(const QString &)> filter = {};
};

namespace MessageSeam {
using Answerer = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
using DialogAnswerer = std::function<int(QDialog *)>;
using FileAnswerer = std::function<QStringList(const FileRequest &)>;

// Shows the box modally, or hands it to the installed answerer.
QMessageBox::StandardButton show(QWidget *parent, const MessageRequest &request);
// Shows the box without waiting for it (window-modal) and calls done with the button that closed
// it, so that the program goes on meanwhile; with an answerer installed done runs at once.
void ask(QWidget *parent, const MessageRequest &request,
         std::function<void(QMessageBox::StandardButton)> done);
// The box show() and ask() show for the request, not yet shown.
std::unique_ptr<QMessageBox> box(QWidget *parent, const MessageRequest &request);
// Runs the dialog modally, or hands it to the installed dialog answerer.
int exec(QDialog *dialog);
// The paths chosen in a file dialog; empty when it was cancelled.
QStringList files(QWidget *parent, const FileRequest &request);
// The file dialog files() shows for the request, not yet shown.
std::unique_ptr<QFileDialog> fileDialog(QWidget *parent, const FileRequest &request);
QString openFile(QWidget *parent, const QString &title, const QString &directory, const QString &filter);
QStringList openFiles(QWidget *parent, const QString &title, const QString &directory, const QString &filter);
QString saveFile(QWidget *parent, const QString &title, const QString &directory, const QString &filter);
// Asks for a line of text in an input dialog (run through exec, so a dialog answerer can type
// into it); nothing when it was cancelled.
std::optional<QString> getText(QWidget *parent, const TextRequest &request);

// Install answerers (tests); an empty function restores the real windows.
void setAnswerer(Answerer answerer);
void setDialogAnswerer(DialogAnswerer answerer);
void setFileAnswerer(FileAnswerer answerer);
} // namespace MessageSeam
