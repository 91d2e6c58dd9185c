/*
 * Routes each message box, dialog run and file prompt either to an answerer a test installed or to
 * a real Qt window. The three answerers live in function-local statics that the set functions
 * overwrite, and an empty function means no answerer. makeBox builds the one box that show, ask
 * and box share, so a request looks the same whether it is waited on, shown without waiting, or
 * inspected. getText builds its input dialog itself but runs it through exec, so a dialog answerer
 * receives the live widget.
 */
#include "common/messageseam.h"

#include <memory>

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>

namespace {
// Constructed empty on the first call and kept for the whole process; setAnswerer replaces its
// contents.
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

MessageSeam::FileAnswerer &fileAnswerer()
{
    static MessageSeam::FileAnswerer instance;
    return instance;
}

// The caller owns the new box: show and box wrap it in a unique_ptr, while ask has it delete
// itself when closed.
QMessageBox *makeBox(QWidget *parent, const MessageRequest &request)
{
    auto *box = new QMessageBox(request.icon, request.title, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    if (!request.fontFamily.isEmpty()) {
        QFont font = box->font();
        font.setFamily(request.fontFamily);
        box->setFont(font);
    }
    // Texts for buttons the request does not include are skipped, since button() returns null for
    // them.
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it) {
        if (QAbstractButton *button = box->button(it.key()))
            button->setText(it.value());
    }
    if (request.selectableText)
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // setWindowFlags replaces every flag, so the title bar keeps only its title and close button.
    if (request.closeButtonOnly)
        box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint);
    return box;
}
} // namespace

QMessageBox::StandardButton MessageSeam::show(QWidget *parent, const MessageRequest &request)
{
    if (answerer())
        return answerer()(request);
    std::unique_ptr<QMessageBox> box(makeBox(parent, request));
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

void MessageSeam::ask(QWidget *parent, const MessageRequest &request,
                      std::function<void(QMessageBox::StandardButton)> done)
{
    // With an answerer installed, done runs before ask returns rather than from the event loop.
    if (answerer()) {
        const QMessageBox::StandardButton button = answerer()(request);
        if (done)
            done(button);
        return;
    }
    QMessageBox *box = makeBox(parent, request);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // A box of standard buttons finishes with the button's own value.
    QObject::connect(box, &QMessageBox::finished, box, [done = std::move(done)](int result) {
        if (done)
            done(static_cast<QMessageBox::StandardButton>(result));
    });
    // open returns at once; the box frees itself through WA_DeleteOnClose once closed, since
    // nothing else holds it.
    box->open();
}

std::unique_ptr<QMessageBox> MessageSeam::box(QWidget *parent, const MessageRequest &request)
{
    return std::unique_ptr<QMessageBox>(makeBox(parent, request));
}

// A dialog answerer gets the dialog without it being shown, and its return value stands in for
// exec's result code.
int MessageSeam::exec(QDialog *dialog)
{
    if (dialogAnswerer())
        return dialogAnswerer()(dialog);
    return dialog->exec();
}

QStringList MessageSeam::files(QWidget *parent, const FileRequest &request)
{
    if (fileAnswerer())
        return fileAnswerer()(request);
    const std::unique_ptr<QFileDialog> dialog = fileDialog(parent, request);
    // A rejected or closed dialog gives an empty list, the same as an answerer that chose nothing.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

std::unique_ptr<QFileDialog> MessageSeam::fileDialog(QWidget *parent, const FileRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.directory, request.filter);
    // Open takes one existing file, OpenMany several, and Save any name, including one that does
    // not exist yet.
    switch (request.mode) {
    case FileRequest::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::OpenMany:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileRequest::Save:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    }
    return dialog;
}

QString MessageSeam::openFile(QWidget *parent, const QString &title, const QString &directory,
                              const QString &filter)
{
    // value(0) gives an empty text when the list is empty, that is, on cancel.
    return files(parent, {FileRequest::Open, title, directory, filter}).value(0);
}

QStringList MessageSeam::openFiles(QWidget *parent, const QString &title, const QString &directory,
                                   const QString &filter)
{
    return files(parent, {FileRequest::OpenMany, title, directory, filter});
}

QString MessageSeam::saveFile(QWidget *parent, const QString &title, const QString &directory,
                              const QString &filter)
{
    return files(parent, {FileRequest::Save, title, directory, filter}).value(0);
}

std::optional<QString> MessageSeam::getText(QWidget *parent, const TextRequest &request)
{
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.label);
    dialog.setTextValue(request.text);
    if (!request.okText.isEmpty())
        dialog.setOkButtonText(request.okText);
    if (!request.cancelText.isEmpty())
        dialog.setCancelButtonText(request.cancelText);
    if (request.size.isValid())
        dialog.resize(request.size);
    // Writing the filtered text back fires textValueChanged again, and the filter then sees its
    // own output; the loop ends once nothing changes. With a filter that drops "/", typing "a/"
    // sets "a", whose rerun keeps "a". The lambda's connection is bound to the dialog and ends
    // when it is destroyed.
    if (request.filter) {
        QObject::connect(&dialog, &QInputDialog::textValueChanged, &dialog,
                         [&dialog, filter = request.filter](const QString &text) {
                             const QString kept = filter(text);
                             if (kept != text)
                                 dialog.setTextValue(kept);
                         });
    }
    if (exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void MessageSeam::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

void MessageSeam::setDialogAnswerer(DialogAnswerer a)
{
    dialogAnswerer() = std::move(a);
}

void MessageSeam::setFileAnswerer(FileAnswerer a)
{
    fileAnswerer() = std::move(a);
}
