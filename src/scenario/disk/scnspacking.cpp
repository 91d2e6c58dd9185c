/*
 * Packs the open scenario into a folder beside its file, driven from a menu action. collectScn
 * checks busy(), then start() validates the scenario, asks about stray files in the media folder
 * and plans the copies into a Job. copyNext and copied then run one file at a time: copyShown
 * copies it on its own QThread behind a progress window, and its finished handler calls back on
 * the GUI thread to start the next copy. complete() writes the packed scenario and shows the
 * summary box. end() drops the Job and emits finished, which is also emitted at once when start()
 * refuses.
 */
#include "scenario/disk/scnspacking.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QThread>

#include "common/actionregistry.h"
#include "common/messageseam.h"
#include "scenario/disk/filecopyprogress.h"
#include "scenario/disk/scnsfiles.h"
#include "scenario/disk/slotrecords.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/media/scenariolog.h"

namespace {

// One title for the packing warning and information boxes; errors pass their own title to refuse.
const char *const attention = "Внимание!";

// Maps each refusal from ScnsPacker::prepare to box text. The three folder refusals append
// layout.mediaFolder, so the teacher sees which path is at fault. None gives an empty string,
// which start never shows because it only calls this for other values.
QString refusalText(ScnsPacker::Refusal refusal, const ScnsPacker::Layout &layout)
{
    switch (refusal) {
    case ScnsPacker::Refusal::NoPackageName:
        return QString::fromUtf8("Имя файла сценария не даёт имени папки для упаковки.\n"
                                 "Сохраните сценарий под другим именем.");
    case ScnsPacker::Refusal::Empty:
        return QString::fromUtf8("В сценарии нет слотов, которые можно упаковать: HTML-материалы не "
                                 "сохраняются в файле сценария.");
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

// File names for a rich-text box, one a line; a long list ends with how many more there are.
QString nameLines(const QStringList &paths)
{
    // With 25 paths, 20 file names are listed (HTML-escaped, directories dropped) and a last line
    // counts the remaining 5.
    constexpr int shown = 20;
    QStringList lines;
    for (int i = 0; i < paths.size() && i < shown; ++i)
        lines << QFileInfo(paths[i]).fileName().toHtmlEscaped();
    if (paths.size() > shown)
        lines << QString::fromUtf8("и ещё ") + QString::number(paths.size() - shown);
    return lines.join(QStringLiteral("<br>"));
}

} // namespace

// The state of one packing run, alive from start() until end() resets m_job.
struct ScnsPacking::Job
{
    // packer is built from saved.records, so saved must be initialised first; the member order
    // scenario, saved, packer guarantees that.
    Job(const QString &path, SlotRecords::Saved records)
        : scenario(path)
        , saved(std::move(records))
        , packer(path, saved.records)
    {
    }

    QString scenario;
    SlotRecords::Saved saved;
    ScnsPacker packer;
    // Strays the trash refused (they stay in Data) and strays actually moved. next is the index in
    // packer.copies() of the copy under way.
    QStringList kept;
    QStringList trashed;
    int next = 0;
};

ScnsPacking::ScnsPacking(QMainWindow *form, ActionRegistry &actions, QAction *pack, ScnsPane *pane,
                         ScnsFiles *files, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_pane(pane)
    , m_files(files)
    , m_document(pane ? pane->document() : nullptr)
{
    ActionSpec spec;
    spec.name = QStringLiteral("scenario.pack");
    spec.text = QString::fromUtf8("Собрать сценарий с файлами в папку…");
    spec.toolTip = QString::fromUtf8("Собрать сценарий с файлами в папку");
    spec.shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+E"));
    // The action returned by actions.add for this spec, with pack passed in as the action to use,
    // starts packing through collectScn.
    connect(actions.add(spec, pack), &QAction::triggered, this, &ScnsPacking::collectScn);
}

void ScnsPacking::refuse(const QString &text, const char *title)
{
    MessageSeam::show(m_form, ScnsFiles::fileBox(QMessageBox::Critical, QString::fromUtf8(title), text));
}

ScnsPacking::~ScnsPacking()
{
    // A copy still running gets the shared cancel flag raised and is waited for, because a QThread
    // must not be deleted while it runs.
    if (m_thread) {
        *m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
    // m_window is a QPointer, so a progress window that has already been deleted is null here.
    delete m_window;
}

void ScnsPacking::copyShown(const QString &source, const QString &destination, CopyDone done)
{
    auto *window = new FileCopyProgress(source, destination);
    m_window = window;
    // The flag and the result are shared so that the copy thread, the window's cancelled slot and
    // the finished handler each keep them alive, whichever of them ends last.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    auto result = std::make_shared<ScnsPacker::CopyResult>();
    connect(window, &FileCopyProgress::cancelled, this, [cancel] { *cancel = true; });
    // report runs only on the GUI thread; it moves the bar and re-emits the percentage as
    // copyProgress.
    auto report = [this, window](int percent) {
        window->setProgress(percent);
        emit copyProgress(percent);
    };
    // The copy runs on the new thread. Its progress callback posts each percentage to the window
    // with a queued call, so the bar is only touched on the GUI thread.
    m_thread = QThread::create([source, destination, cancel, result, window, report] {
        *result = ScnsPacker::copyFile(
            source, destination,
            [window, report](int percent) {
                QMetaObject::invokeMethod(
                    window, [report, percent] { report(percent); }, Qt::QueuedConnection);
            },
            cancel.get());
    });
    // Queued behind every progress report of the thread, so the bar has shown them all.
    connect(
        m_thread, &QThread::finished, this,
        [this, window, cancel, result, report, done = std::move(done)] {
            // finished is emitted from the thread just before it returns, so it is joined before
            // being deleted and m_thread is cleared, which lets busy() turn false.
            m_thread->wait();
            delete m_thread;
            m_thread = nullptr;
            // A close the copy outran is still the teacher's cancel; the whole copy stays where it is.
            if (*cancel)
                result->status = ScnsPacker::CopyResult::Cancelled;
            // The bar is only forced to 100 when the copy succeeded; a failed or cancelled copy
            // leaves it where it stopped.
            if (result->ok())
                report(100);
            window->done = true;
            window->close();
            window->deleteLater();
            // done runs last, after m_thread is cleared, because it may start the next file
            // through copyShown, which sets m_thread again.
            done(*result);
        },
        Qt::QueuedConnection);
    m_thread->start();
}

ScnsPacking::Strays ScnsPacking::askAboutStrays(ScnsPacker &packer, QStringList &kept)
{
    const QStringList strays = packer.strayFiles();
    if (strays.isEmpty())
        return Strays::Cleared;
    MessageRequest question = ScnsFiles::fileBox(
        QMessageBox::Warning, QString::fromUtf8(attention),
        QString::fromUtf8("Папка <b>Data</b> проекта содержит файлы, которых нет в сценарии:<br>") +
            nameLines(strays) +
            QString::fromUtf8("<br><br>Для упаковки проекта они будут перемещены в корзину.<br>Если хотите "
                              "оставить их на месте, укажите иное место для упаковки проекта."),
        QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter moves nothing to the trash.
    question.defaultButton = QMessageBox::Cancel;
    question.buttonTexts = {{QMessageBox::Ok, QString::fromUtf8("Переместить в корзину")},
                            {QMessageBox::Save, QString::fromUtf8("Упаковать в другое место…")},
                            {QMessageBox::Cancel, QString::fromUtf8("Отмена")}};
    switch (MessageSeam::show(m_form, question)) {
    case QMessageBox::Ok:
        // clear returns the strays it could not move. Packing still goes on; they are logged here
        // and listed in the final box.
        kept = packer.clear();
        for (const QString &path : qAsConst(kept))
            qCWarning(lcScenario, "cannot move %s to the trash; it stays where it is", qUtf8Printable(path));
        return Strays::Cleared;
    case QMessageBox::Save:
        return Strays::Elsewhere;
    default:
        return Strays::Cancelled;
    }
}

void ScnsPacking::tellCancelled(const ScnsPacker &packer, int copied, const QStringList &trashed)
{
    QString text = QString::fromUtf8("Упаковка отменена.<br>Сценарий и его файлы остались на своих местах; "
                                     "упакованный сценарий не записан.");
    // Copies run in the order of copies(), so the first copied entries are exactly the files
    // already in the folder.
    if (copied > 0) {
        QStringList done;
        for (int i = 0; i < copied; ++i)
            done << packer.copies()[i].destination;
        text += QString::fromUtf8("<br><br>Файлы, скопированные до отмены, остались в папке <b>") +
                packer.layout().mediaFolder.toHtmlEscaped() + QStringLiteral("</b>:<br>") + nameLines(done);
    }
    if (!trashed.isEmpty())
        text += QString::fromUtf8("<br><br>Файлы, перемещённые перед упаковкой в корзину, можно вернуть "
                                  "оттуда:<br>") +
                nameLines(trashed);
    MessageSeam::show(m_form,
                      ScnsFiles::fileBox(QMessageBox::Information, QString::fromUtf8(attention), text));
}

void ScnsPacking::collectScn()
{
    // The progress window is modal, but the remote control and queued calls are not.
    if (busy())
        return;
    // A false start means nothing was launched, so finished is emitted here; otherwise end() or a
    // nested run emits it.
    if (!start())
        emit finished();
}

bool ScnsPacking::start()
{
    // Without a file name there is no folder to pack beside, so packing ends quietly.
    if (!m_document || m_document->fileName().isEmpty())
        return false;
    if (m_pane->model()->rowCount() == 0) {
        refuse(QString::fromUtf8("Сценарий должен содержать хотя бы один слот"), "Внимание ошибка!");
        return false;
    }
    // The records are taken from the model now; packing never writes back to the slots.
    auto job = std::make_unique<Job>(m_document->fileName(), SlotRecords::recordsOf(m_pane->model()));
    ScnsPacker &packer = job->packer;
    const ScnsPacker::Refusal refusal = packer.prepare();
    if (refusal != ScnsPacker::Refusal::None) {
        refuse(refusalText(refusal, packer.layout()));
        return false;
    }
    // The list is taken before asking, because clearing moves these files; comparing it with kept
    // afterwards tells which were trashed.
    const QStringList strays = packer.strayFiles();
    switch (askAboutStrays(packer, job->kept)) {
    case Strays::Cleared:
        break;
    case Strays::Elsewhere:
        // Packing starts over beside the scenario's new file, and that one says when it is over.
        if (!m_files->saveAsScn())
            return false;
        collectScn();
        return true;
    case Strays::Cancelled:
        return false;
    }
    for (const QString &stray : strays) {
        if (!job->kept.contains(stray))
            job->trashed << stray;
    }
    // Planning comes after clearing and fills packer.copies().
    packer.plan();
    m_job = std::move(job);
    // m_job must be set before copyNext, which reads it.
    copyNext();
    return true;
}

void ScnsPacking::copyNext()
{
    const QVector<ScnsPacker::Copy> &copies = m_job->packer.copies();
    // This also covers a plan with zero copies, which goes straight to writing the packed file.
    if (m_job->next == copies.size()) {
        complete();
        return;
    }
    const ScnsPacker::Copy &copy = copies[m_job->next];
    copyShown(copy.source, copy.destination,
              [this](const ScnsPacker::CopyResult &result) { copied(result); });
}

void ScnsPacking::copied(const ScnsPacker::CopyResult &result)
{
    const int i = m_job->next;
    // Taken by value from packer.copies() rather than held as a reference.
    const ScnsPacker::Copy copy = m_job->packer.copies()[i];
    if (result.status == ScnsPacker::CopyResult::Cancelled) {
        qCInfo(lcScenario, "packing %s cancelled", qUtf8Printable(m_job->scenario));
        // The copy under way is whole when it finished before the close was seen.
        tellCancelled(m_job->packer, QFileInfo::exists(copy.destination) ? i + 1 : i, m_job->trashed);
        end();
        return;
    }
    if (!result.ok()) {
        qCWarning(lcScenario, "cannot copy %s: %s", qUtf8Printable(copy.source),
                  qUtf8Printable(result.detail));
        // A failed copy does not stop packing: it is logged, recorded in the packer with its
        // detail, and the next copy goes on.
        m_job->packer.setCopied(i, false, result.detail);
    }
    ++m_job->next;
    copyNext();
}

void ScnsPacking::end()
{
    m_job.reset();
    // Clearing the flag lets a later run show its boxes again.
    m_windingUp = false;
    emit finished();
}

void ScnsPacking::complete()
{
    const ScnsPacker &packer = m_job->packer;
    const ScnsPacker::Layout &layout = packer.layout();
    const SlotRecords::Saved &saved = m_job->saved;
    const QStringList &kept = m_job->kept;
    // The packed file is written only after every copy has been tried.
    const ScnsStream::WriteResult written = packer.writePacked();
    if (!written.ok()) {
        qCWarning(lcScenario, "%s: %s", qUtf8Printable(layout.packedFile), qUtf8Printable(written.message()));
        // While winding up, failures are only logged, so no box holds the program.
        if (!m_windingUp)
            refuse(QString::fromUtf8("Ошибка сохранения сценария! Попробуйте ещё раз."), "Внимание ошибка!");
        end();
        return;
    }
    if (m_windingUp) {
        qCInfo(lcScenario, "packed %s into %s", qUtf8Printable(m_job->scenario),
               qUtf8Printable(layout.packageFolder));
        end();
        return;
    }
    const QString folder = layout.packageFolder.toHtmlEscaped();
    QString text;
    const QVector<ScnsPacker::Unpacked> left = packer.unpacked();
    // The full-success text is chosen only when the packer has no unpacked files and no slot was
    // lost while building the records; otherwise both kinds are listed by name.
    if (left.isEmpty() && saved.lost.isEmpty()) {
        text =
            QString::fromUtf8("Сценарий успешно упакован в папку: <br><b>") + folder + QStringLiteral("</b>");
    } else {
        QStringList names;
        for (const ScnsPacker::Unpacked &file : left)
            names << QString(file.name + QStringLiteral(" (") + file.path + QLatin1Char(')')).toHtmlEscaped();
        for (const QString &name : saved.lost)
            names << name.toHtmlEscaped();
        text = QString::fromUtf8("Сценарий упакован в папку: <br><b>") + folder +
               QString::fromUtf8("</b><br>Эти слоты не упакованы:<br>") + names.join(QStringLiteral("<br>"));
    }
    // Shown only when the count is nonzero.
    if (const int collected = packer.collectionRecords())
        text += QString::fromUtf8("<br><br>Слоты из коллекций (") + QString::number(collected) +
                QString::fromUtf8(") остались ссылками на свои коллекции: на другом компьютере эти коллекции "
                                  "должны быть установлены. Какие из них там не установлены, покажет "
                                  "команда <b>loventa-tool scns check</b>.");
    if (!kept.isEmpty())
        text += QString::fromUtf8("<br><br>Не удалось переместить в корзину, файлы остались в папке "
                                  "<b>Data</b>:<br>") +
                nameLines(kept);
    text += QString::fromUtf8("<br> Открыть упакованную версию?");
    const QMessageBox::StandardButton answer =
        MessageSeam::show(m_form, ScnsFiles::fileBox(QMessageBox::Information, QString::fromUtf8(attention),
                                                     text, QMessageBox::Open | QMessageBox::No));
    // Open switches the window to the packed file through openScn, which settles unsaved changes
    // first; packing itself never changed the slots.
    if (answer == QMessageBox::Open)
        m_files->openScn(layout.packedFile);
    // end follows the open, so finished comes after the window shows its new file.
    end();
}
