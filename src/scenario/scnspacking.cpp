/*
 * Packs the current scenario into the layout ScnsPacker derives from the scenario's file name. The
 * packer is built from the slot records, prepared, cleared of stray files if the user agrees, and
 * then planned. Each planned copy runs on its own thread under a progress window. Failed copies
 * are marked on the packer before it writes the packed scenario, while a cancelled copy ends
 * packing without writing anything. The slots in the window are only read, and the final box
 * offers to open the packed file through ScnsFiles.
 */
#include "scenario/scnspacking.h"

#include <atomic>
#include <cstdio>

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QThread>

#include "common/formchild.h"
#include "common/messageseam.h"
#include "scenario/filecopyprogress.h"
#include "scenario/scnsfiles.h"
#include "scenario/scnsmodelclass.h"
#include "scenario/scnspane.h"
#include "scenario/slotrecords.h"

namespace {

const char *const attention = "Внимание!";

// Turns a refusal from prepare into its message, with the media folder path added where that
// folder is the problem. None yields an empty string, but collectScn calls this only for other
// refusals.
QString refusalText(ScnsPacker::Refusal refusal, const ScnsPacker::Layout &layout)
{
    switch (refusal) {
    case ScnsPacker::Refusal::NoPackageName:
        return QString::fromUtf8("Имя файла сценария не даёт имени папки для упаковки.\n"
                                 "Сохраните сценарий под другим именем.");
    case ScnsPacker::Refusal::LinkedFolder:
        return QString::fromUtf8("Папка для упаковки является ссылкой:\n") + layout.mediaFolder;
    case ScnsPacker::Refusal::NotAFolder:
        return QString::fromUtf8("На месте папки для упаковки лежит файл:\n") + layout.mediaFolder;
    case ScnsPacker::Refusal::CannotCreate:
        return QString::fromUtf8("Не удалось создать папку для упаковки:\n") + layout.mediaFolder;
    case ScnsPacker::Refusal::None:
        break;
    }
    return QString();
}

} // namespace

ScnsPacking::ScnsPacking(QMainWindow *form, ScnsPane *pane, ScnsFiles *files, QString &fileName,
                         QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_pane(pane)
    , m_files(files)
    , m_fileName(fileName)
{
    // The action is wired only when the form has an object with that name.
    if (auto *action = formChild<QAction>(form, QStringLiteral("collectScnAtion")))
        connect(action, &QAction::triggered, this, &ScnsPacking::collectScn);
}

void ScnsPacking::refuse(const QString &text)
{
    MessageSeam::show(m_form, ScnsFiles::fileBox(QMessageBox::Critical, QString::fromUtf8(attention), text));
}

// The copy runs on a worker thread while a local QEventLoop keeps this thread handling events.
// That lets the progress window repaint, and lets closing it set the atomic flag passed to
// copyFile.
ScnsPacker::CopyResult ScnsPacking::copyShown(const QString &source, const QString &destination)
{
    FileCopyProgress window(source, destination);
    // Atomic because the GUI thread writes the flag while the worker reads it.
    std::atomic_bool cancel{false};
    ScnsPacker::CopyResult result;
    connect(&window, &FileCopyProgress::cancelled, this, [&cancel] { cancel = true; });
    auto report = [this, &window](int percent) {
        window.setProgress(percent);
        emit copyProgress(percent);
    };
    // Locals are captured by reference, which requires the thread to be waited for before this
    // function returns.
    QThread *thread = QThread::create([&] {
        result = ScnsPacker::copyFile(
            source, destination,
            [&window, report](int percent) {
                // Each report is queued to the window's thread, because widgets may only be
                // touched from the thread they live in.
                QMetaObject::invokeMethod(
                    &window, [report, percent] { report(percent); }, Qt::QueuedConnection);
            },
            &cancel);
    });
    QEventLoop loop;
    // Queued behind every progress report of the thread, so the bar has shown them all.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    // Waits until the thread has fully stopped before it is deleted.
    thread->wait();
    delete thread;
    // Only a successful copy forces the bar to 100; a cancelled or failed copy keeps its last
    // value.
    if (result.ok())
        report(100);
    window.done = true;
    window.close();
    return result;
}

void ScnsPacking::collectScn()
{
    // Nothing happens when the scenario has no file name or the pane is busy.
    if (m_fileName.isEmpty() || m_pane->busy())
        return;
    // Copied because saveAsScn below can change m_fileName through its reference.
    const QString scenario = m_fileName;
    const SlotRecords::Saved saved = SlotRecords::recordsOf(m_pane->model());
    // Only the records that can be written are packed. The lost names come back in the final box.
    ScnsPacker packer(scenario, saved.records);
    const ScnsPacker::Layout &layout = packer.layout();
    const ScnsPacker::Refusal refusal = packer.prepare();
    if (refusal != ScnsPacker::Refusal::None) {
        refuse(refusalText(refusal, layout));
        return;
    }
    if (!packer.strayFiles().isEmpty()) {
        MessageRequest question = ScnsFiles::fileBox(
            QMessageBox::Critical, QString::fromUtf8(attention),
            QString::fromUtf8("Папка <b>data</b> проекта содержит файлы.<br>Папка будет очищена для упаковки "
                              "проекта.<br>Если хотите сохранить существующие файлы укажите иное место для "
                              "упаковки проекта."),
            QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel);
        question.defaultButton = QMessageBox::Ok;
        switch (MessageSeam::show(m_form, question)) {
        // Clears the stray files. Files that cannot be deleted are only logged, and packing goes
        // on.
        case QMessageBox::Ok: {
            const QStringList failures = packer.clear();
            for (const QString &failure : failures)
                std::fprintf(stderr, "loventa: cannot delete %s\n", qPrintable(failure));
            break;
        }
        // A newly chosen name restarts packing from the top using that name. A cancelled dialog
        // ends packing.
        case QMessageBox::Save:
            // Packing starts over beside the scenario's new file.
            if (m_files->saveAsScn())
                collectScn();
            return;
        default:
            return;
        }
    }
    packer.plan();
    const QVector<ScnsPacker::Copy> copies = packer.copies();
    // The index i matches the order of copies, which setCopied relies on.
    for (int i = 0; i < copies.size(); ++i) {
        const ScnsPacker::CopyResult copied = copyShown(copies[i].source, copies[i].destination);
        // Cancelling ends packing before the packed scenario is written. Files already copied stay
        // where they are.
        if (copied.status == ScnsPacker::CopyResult::Cancelled) {
            std::fprintf(stderr, "loventa: packing %s cancelled\n", qPrintable(scenario));
            return;
        }
        // A failed copy is marked on the packer and packing moves on to the next file.
        if (!copied.ok()) {
            std::fprintf(stderr, "loventa: cannot copy %s: %s\n", qPrintable(copies[i].source),
                         qPrintable(copied.detail));
            packer.setCopied(i, false, copied.detail);
        }
    }
    // The packed scenario is written even when some copies failed.
    const ScnsStream::WriteResult written = packer.writePacked();
    if (!written.ok()) {
        std::fprintf(stderr, "loventa: %s: %s\n", qPrintable(layout.packedFile),
                     qPrintable(written.message()));
        refuse(QString::fromUtf8("Ошибка сохранения сценария! Попробуйте ещё раз."));
        return;
    }
    const QString folder =
        QDir::toNativeSeparators(layout.packageFolder).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString text;
    const QVector<ScnsPacker::Unpacked> left = packer.unpacked();
    if (left.isEmpty() && saved.lost.isEmpty()) {
        text = QString::fromUtf8("Сценарий успешно упакован в папку: <br><b>") + folder +
               QString::fromUtf8("</b><br> Открыть упакованную версию?");
    } else {
        QStringList names;
        // Names are escaped because the box text is HTML, built with <br> and <b>.
        for (const ScnsPacker::Unpacked &file : left)
            names << QString(file.name + QStringLiteral(" (") + file.path + QLatin1Char(')')).toHtmlEscaped();
        for (const QString &name : saved.lost)
            names << name.toHtmlEscaped();
        text = QString::fromUtf8("Сценарий упакован в папку: <br><b>") + folder +
               QString::fromUtf8("</b><br>Эти слоты не упакованы:<br>") + names.join(QStringLiteral("<br>")) +
               QString::fromUtf8("<br> Открыть упакованную версию?");
    }
    const QMessageBox::StandardButton answer =
        MessageSeam::show(m_form, ScnsFiles::fileBox(QMessageBox::Information, QString::fromUtf8(attention),
                                                     text, QMessageBox::Open | QMessageBox::No));
    // Opening the packed file replaces the window's scenario and its file name.
    if (answer == QMessageBox::Open)
        m_files->openScn(layout.packedFile);
}
