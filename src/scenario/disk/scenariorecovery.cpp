#include "scenario/disk/scenariorecovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "common/messageseam.h"
#include "scenario/file/recoveryfile.h"
#include "scenario/list/scenariodocument.h"
#include "scenario/media/scenariolog.h"

namespace {

const char *const boxTitle = "Восстановление сценария";
const QString copySuffix = QStringLiteral(".scns");
const QString lockSuffix = QStringLiteral(".lock");
// While copies fail, the next attempt comes without waiting for a change: the changes already
// made are what is unprotected.
constexpr int retryMs = 5000;

// A lock whose owner is judged by whether its process lives, never by the lock's age: a lesson
// may stay open all day.
std::unique_ptr<QLockFile> lockFor(const QString &copy)
{
    auto lock = std::make_unique<QLockFile>(copy.left(copy.size() - copySuffix.size()) + lockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

// Moves a damaged copy aside where no later start looks for copies; the path it went to.
QString setAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    return QFile::rename(path, aside) ? aside : QString();
}

// Makes the folder and those above it; the system error number when it cannot, which the teacher
// is told in words.
int makeFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    for (int end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        const QByteArray part = path.left(end);
        if (::mkdir(part.constData(), 0700) == 0)
            continue;
        const int error = errno;
        struct stat info;
        if (::stat(part.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            return ENOTDIR;
        }
        return error;
    }
    return 0;
}

// Why a lock could not be taken in a folder that exists: QLockFile keeps no error number.
int lockError(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::access(path.constData(), W_OK) != 0)
        return errno;
    struct statvfs disk;
    if (::statvfs(path.constData(), &disk) == 0 && disk.f_bavail == 0)
        return ENOSPC;
    return EIO;
}

// Writes the copy whole or not at all: a new file beside it, on the disk before it takes the
// copy's name, so that a full disk or a power cut leaves the copy before it as it was. The system
// error number of the first failure, 0 when written.
int writeWhole(const QString &path, const QByteArray &bytes)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    int error = 0;
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        data += n;
        left -= n;
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && std::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error)
        ::unlink(temporary.constData());
    return error;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// A copy left by a run that is gone, read and held by its lock while it is offered.
struct ScenarioRecovery::Held
{
    QString path;
    QDateTime changed;
    RecoveryFile::Content content;
    std::unique_ptr<QLockFile> lock;
};

ScenarioRecovery::ScenarioRecovery(ScenarioDocument *document, Capture capture, const QString &folder,
                                   QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_capture(std::move(capture))
    , m_folder(folder)
    , m_copyPath(folder + QLatin1Char('/') + QString::number(QRandomGenerator::global()->generate64(), 16) +
                 copySuffix)
{
    m_disk.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScenarioRecovery::write);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ScenarioRecovery::write);
    // A folder that cannot hold copies now is tried again at the first change, and the teacher
    // is told then.
    takeLock();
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

QString ScenarioRecovery::reasonFor(int error, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (error) {
    case ENOSPC:
        return QString::fromUtf8("на диске нет свободного места");
    case EDQUOT:
        return QString::fromUtf8("исчерпана дисковая квота");
    case EROFS:
        return QString::fromUtf8("диск доступен только для чтения");
    case EACCES:
    case EPERM:
        return QString::fromUtf8("нет прав на запись в папку %1").arg(where);
    case ENOTDIR:
        return QString::fromUtf8("папку %1 нельзя создать: на её месте или выше лежит файл").arg(where);
    case ENOENT:
        return QString::fromUtf8("папка %1 недоступна").arg(where);
    case EIO:
        return QString::fromUtf8("ошибка диска");
    default:
        return QString::fromUtf8("ошибка записи в папку %1").arg(where);
    }
}

int ScenarioRecovery::takeLock()
{
    if (m_lock)
        return 0;
    if (const int error = makeFolder(m_folder))
        return error;
    std::unique_ptr<QLockFile> lock = lockFor(m_copyPath);
    if (!lock->tryLock(0))
        return lockError(m_folder);
    m_lock = std::move(lock);
    return 0;
}

void ScenarioRecovery::modifiedChanged(bool modified)
{
    m_discarded = false;
    if (modified) {
        schedule();
    } else {
        // Saved, or dropped after the save question: a restored lesson is settled.
        m_restoredUnsettled = false;
        removeCopy();
    }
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
    if (!m_finished && !m_timer.isActive())
        m_timer.start(delayMs);
}

void ScenarioRecovery::writeNow()
{
    write();
}

void ScenarioRecovery::write()
{
    m_timer.stop();
    if (m_finished || !m_document || !m_document->isModified())
        return;
    if (const int error = takeLock()) {
        written(error, m_folder + QStringLiteral(": ") + systemError(error));
        return;
    }
    auto content = std::make_shared<RecoveryFile::Content>();
    content->fileName = m_document->fileName();
    content->records = m_capture();
    m_onDisk = true;
    m_disk.start(
        [this, content, path = m_copyPath, adoptedPath = m_adoptedPath, adoptedLock = m_adoptedLock] {
            const int error = writeWhole(path, RecoveryFile::encode(*content));
            // This run's copy holds the restored lesson now, and what came after it.
            if (!error && adoptedLock) {
                QFile::remove(adoptedPath);
                adoptedLock->unlock();
            }
            const QString detail = error ? path + QStringLiteral(": ") + systemError(error) : QString();
            QMetaObject::invokeMethod(
                this,
                [this, error, detail, adoptedLock] {
                    if (!error && adoptedLock && adoptedLock == m_adoptedLock) {
                        m_adoptedLock.reset();
                        m_adoptedPath.clear();
                    }
                    written(error, detail);
                },
                Qt::QueuedConnection);
        });
}

void ScenarioRecovery::written(int error, const QString &detail)
{
    if (!error) {
        m_retry.stop();
        const bool wasFailing = !m_failure.isEmpty();
        m_failure.clear();
        if (wasFailing)
            emit copyWritesAgain();
        emit copyWritten();
        return;
    }
    if (!m_finished && m_document && m_document->isModified())
        m_retry.start(retryMs);
    // Once until it works again: the disk that is full now will be full at the next change too.
    if (!m_failure.isEmpty())
        return;
    m_failure = reasonFor(error, m_folder);
    qCWarning(lcScenario, "the recovery copy cannot be written: %s", qUtf8Printable(detail));
    emit copyFailing(m_failure);
}

void ScenarioRecovery::removeCopy()
{
    m_timer.stop();
    m_retry.stop();
    if (m_finished)
        return;
    if (m_onDisk) {
        m_onDisk = false;
        m_disk.start([path = m_copyPath] { QFile::remove(path); });
    }
    releaseAdopted();
}

void ScenarioRecovery::releaseAdopted()
{
    if (!m_adoptedLock)
        return;
    // The lock goes only once the copy is gone, so that no start takes it up in between.
    m_disk.start([path = m_adoptedPath, lock = m_adoptedLock] {
        QFile::remove(path);
        lock->unlock();
    });
    m_adoptedLock.reset();
    m_adoptedPath.clear();
}

void ScenarioRecovery::discard()
{
    // Nothing unsaved is nothing dropped: a restored lesson shown as it was keeps its copy.
    if (!m_document || !m_document->isModified())
        return;
    m_discarded = true;
    m_restoredUnsettled = false;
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
    else if (!m_restoredUnsettled)
        removeCopy();
    // Whatever the scenario's parts do as they are taken apart is no change of the teacher's.
    m_finished = true;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_timer.stop();
    m_retry.stop();
    m_disk.waitForDone();
    // A restored copy that is still needed stays for the next start.
    m_adoptedLock.reset();
    if (m_lock)
        m_lock->unlock();
}

void ScenarioRecovery::adopt(Held &orphan)
{
    // Nothing this run has started may reach the disk after the copy has taken this run's name.
    m_disk.waitForDone();
    const QByteArray from = QFile::encodeName(orphan.path);
    const QByteArray to = QFile::encodeName(m_copyPath);
    if (std::rename(from.constData(), to.constData()) == 0) {
        m_onDisk = true;
    } else {
        const int error = errno;
        qCWarning(lcScenario, "%s stays the recovery copy, it cannot be renamed to %s: %s",
                  qUtf8Printable(orphan.path), qUtf8Printable(m_copyPath),
                  qUtf8Printable(systemError(error)));
        m_adoptedPath = orphan.path;
        m_adoptedLock = std::move(orphan.lock);
    }
    m_restoredUnsettled = true;
}

void ScenarioRecovery::offer(QWidget *parent, const Restore &restore)
{
    if (takeLock() != 0)
        return;
    std::vector<Held> orphans;
    QStringList damaged;
    const QFileInfoList copies =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + copySuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : copies) {
        const QString path = info.absoluteFilePath();
        if (path == m_copyPath || path == m_adoptedPath)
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
              [](const Held &a, const Held &b) { return a.changed > b.changed; });
    for (Held &orphan : orphans) {
        const QString name = ScenarioDocument::displayName(orphan.content.fileName);
        MessageRequest question{QMessageBox::Question, QString::fromUtf8(boxTitle),
                                QString::fromUtf8("Найден несохранённый сценарий «") + name +
                                    QString::fromUtf8("» (изменён ") +
                                    orphan.changed.toString(QStringLiteral("dd.MM.yyyy HH:mm")) +
                                    QString::fromUtf8("). Восстановить?"),
                                QMessageBox::Yes | QMessageBox::Discard};
        question.defaultButton = QMessageBox::Yes;
        question.buttonTexts = {{QMessageBox::Yes, QString::fromUtf8("Восстановить")},
                                {QMessageBox::Discard, QString::fromUtf8("Удалить")}};
        const QMessageBox::StandardButton answer = MessageSeam::show(parent, question);
        if (answer == QMessageBox::Yes) {
            if (restore(orphan.content.fileName, orphan.content.records)) {
                adopt(orphan);
            } else {
                // The copy stays where it was; its lock goes with the others below.
                MessageSeam::show(parent, {QMessageBox::Warning, QString::fromUtf8(boxTitle),
                                           QString::fromUtf8("Сценарий «") + name +
                                               QString::fromUtf8("» сейчас не удалось восстановить. Его "
                                                                 "копия не удалена: она будет предложена "
                                                                 "снова при следующем запуске программы."),
                                           QMessageBox::Ok});
            }
            break;
        }
        if (answer == QMessageBox::Discard)
            QFile::remove(orphan.path);
    }
    // The locks go with the orphans; copies not answered for stay for a later start.
}
