#include "scenario/disk/scenariorecovery.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include "common/messageseam.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/media/scenariolog.h"

namespace {

const char *const boxTitle = "Восстановление сценария";
const QString copySuffix = QStringLiteral(".scns");
const QString lockSuffix = QStringLiteral(".lock");

// A lock whose owner is judged by whether its process lives, never by the lock's age: a lesson
// may stay open all day.
std::unique_ptr<QLockFile> lockFor(const QString &copy)
{
    auto lock = std::make_unique<QLockFile>(copy.left(copy.size() - copySuffix.size()) + lockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

struct Orphan
{
    QString path;
    QDateTime changed;
    RecoveryFile::Content content;
    std::unique_ptr<QLockFile> lock;
};

// Moves a damaged copy aside where no later start looks for copies; the path it went to.
QString setAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace

ScenarioRecovery::ScenarioRecovery(ScenarioDocument *document, Capture capture, const QString &folder,
                                   QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_capture(std::move(capture))
    , m_folder(folder)
{
    m_disk.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScenarioRecovery::write);
    if (QDir().mkpath(m_folder)) {
        const QString copy = m_folder + QLatin1Char('/') +
                             QString::number(QRandomGenerator::global()->generate64(), 16) + copySuffix;
        std::unique_ptr<QLockFile> lock = lockFor(copy);
        if (lock->tryLock(0)) {
            m_copyPath = copy;
            m_lock = std::move(lock);
        }
    }
    if (!m_lock)
        qCWarning(lcScenario, "%s cannot hold recovery copies; unsaved scenarios are not kept",
                  qUtf8Printable(m_folder));
    connect(document, &ScenarioDocument::modifiedChanged, this, &ScenarioRecovery::modifiedChanged);
    connect(document, &ScenarioDocument::changed, this, &ScenarioRecovery::changed);
    connect(document, &ScenarioDocument::fileNameChanged, this, &ScenarioRecovery::changed);
}

ScenarioRecovery::~ScenarioRecovery()
{
    finish();
}

QString ScenarioRecovery::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString ScenarioRecovery::copyPath() const
{
    return m_copyPath;
}

void ScenarioRecovery::modifiedChanged(bool modified)
{
    m_discarded = false;
    if (modified)
        schedule();
    else
        removeCopy();
}

void ScenarioRecovery::changed()
{
    if (!m_document || !m_document->isModified())
        return;
    m_discarded = false;
    schedule();
}

void ScenarioRecovery::schedule()
{
    // The first change starts the clock; those that follow are captured with it.
    if (m_lock && !m_finished && !m_timer.isActive())
        m_timer.start(delayMs);
}

void ScenarioRecovery::writeNow()
{
    write();
}

void ScenarioRecovery::write()
{
    m_timer.stop();
    if (m_finished || !m_lock || !m_document || !m_document->isModified())
        return;
    auto content = std::make_shared<RecoveryFile::Content>();
    content->fileName = m_document->fileName();
    content->records = m_capture();
    m_onDisk = true;
    m_disk.start([this, content, path = m_copyPath] {
        const QByteArray bytes = RecoveryFile::encode(*content);
        QSaveFile file(path);
        const bool written =
            file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        const QString error = written ? QString() : path + QStringLiteral(": ") + file.errorString();
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                if (!error.isEmpty())
                    reportFailure(error);
                emit copyWritten();
            },
            Qt::QueuedConnection);
    });
}

void ScenarioRecovery::removeCopy()
{
    m_timer.stop();
    if (m_finished || !m_onDisk)
        return;
    m_onDisk = false;
    m_disk.start([path = m_copyPath] { QFile::remove(path); });
}

void ScenarioRecovery::reportFailure(const QString &what)
{
    // Once is enough: the disk that is full now will be full at the next change as well.
    if (m_failureTold)
        return;
    m_failureTold = true;
    qCWarning(lcScenario, "the recovery copy cannot be written: %s", qUtf8Printable(what));
}

void ScenarioRecovery::discard()
{
    m_discarded = true;
    removeCopy();
}

void ScenarioRecovery::waitForDisk()
{
    m_disk.waitForDone();
}

void ScenarioRecovery::finish()
{
    if (m_finished)
        return;
    if (m_document && m_document->isModified() && !m_discarded)
        write();
    else
        removeCopy();
    // Whatever the scenario's parts do as they are taken apart is no change of the teacher's.
    m_finished = true;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_timer.stop();
    m_disk.waitForDone();
    if (m_lock)
        m_lock->unlock();
}

void ScenarioRecovery::offer(QWidget *parent, const Restore &restore)
{
    if (!m_lock)
        return;
    std::vector<Orphan> orphans;
    QStringList damaged;
    const QFileInfoList copies =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + copySuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : copies) {
        const QString path = info.absoluteFilePath();
        if (path == m_copyPath)
            continue;
        std::unique_ptr<QLockFile> lock = lockFor(path);
        // Held: the program that writes this copy is running.
        if (!lock->tryLock(0))
            continue;
        RecoveryFile::ReadResult read = RecoveryFile::read(path);
        if (!read.ok()) {
            qCWarning(lcScenario, "%s: %s", qUtf8Printable(path), qUtf8Printable(read.detail));
            const QString aside = setAside(path);
            damaged << (aside.isEmpty() ? path : path + QString::fromUtf8("\nотложена: ") + aside);
            continue;
        }
        orphans.push_back({path, info.lastModified(), std::move(read.content), std::move(lock)});
    }
    if (!damaged.isEmpty())
        MessageSeam::show(parent,
                          {QMessageBox::Warning, QString::fromUtf8(boxTitle),
                           QString::fromUtf8("Копия несохранённого сценария повреждена и не может быть "
                                             "восстановлена:\n") +
                               damaged.join(QStringLiteral("\n")),
                           QMessageBox::Ok});
    std::sort(orphans.begin(), orphans.end(),
              [](const Orphan &a, const Orphan &b) { return a.changed > b.changed; });
    for (Orphan &orphan : orphans) {
        MessageRequest question{QMessageBox::Question, QString::fromUtf8(boxTitle),
                                QString::fromUtf8("Найден несохранённый сценарий «") +
                                    ScenarioDocument::displayName(orphan.content.fileName) +
                                    QString::fromUtf8("» (изменён ") +
                                    orphan.changed.toString(QStringLiteral("dd.MM.yyyy HH:mm")) +
                                    QString::fromUtf8("). Восстановить?"),
                                QMessageBox::Yes | QMessageBox::Discard};
        question.defaultButton = QMessageBox::Yes;
        question.buttonTexts = {{QMessageBox::Yes, QString::fromUtf8("Восстановить")},
                                {QMessageBox::Discard, QString::fromUtf8("Удалить")}};
        const QMessageBox::StandardButton answer = MessageSeam::show(parent, question);
        if (answer == QMessageBox::Yes) {
            restore(orphan.content.fileName, orphan.content.records);
            // Its changes are this run's now, and this run's copy keeps them.
            write();
            waitForDisk();
            QFile::remove(orphan.path);
            break;
        }
        if (answer == QMessageBox::Discard)
            QFile::remove(orphan.path);
    }
    // The locks go with the orphans; copies not answered for stay for a later start.
}
