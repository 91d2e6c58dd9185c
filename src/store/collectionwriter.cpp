#include "store/collectionwriter.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "store/sqlitestatement.h"

namespace {

const char *const kInsert[] = {
    "INSERT INTO product (Uin, Name, Series, BColor, SColor, Cover, Info) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
    "?7)",
    "INSERT INTO films (Uin, Title, Description, Copyright, Techinfo, Cover, dtime, KeyWords, CCTitle)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
    "INSERT INTO video (Uin, FilmUIN, Title, TimeIn, TimeOut, Dtime, Cover, CCTitle)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
    "INSERT INTO audio (Uin, Title, TimeIn, TimeOut, Dtime, Cover, Sound, CCTitle)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
    "INSERT INTO images (Uin, Title, Cover) VALUES (?1, ?2, ?3)",
    "INSERT INTO texts (Uin, TextDescription, TextSource, BGColor) VALUES (?1, ?2, ?3, ?4)",
    "INSERT INTO quiz (Uin, Question, Answers, GoodAnswer, Answers_Type) VALUES (?1, ?2, ?3, ?4, ?5)",
};

} // namespace

CollectionWriter::CollectionWriter() = default;

CollectionWriter::~CollectionWriter()
{
    close();
}

void CollectionWriter::close()
{
    for (auto &s : m_statements)
        s.reset();
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    m_db = nullptr;
}

StoreStatus CollectionWriter::open(const QString &path)
{
    close();
    m_path = path;
    m_path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(m_path).isFile())
        return StoreStatus::failure(StoreError::FileMissing, m_path + QStringLiteral(": no such file"));
    const QByteArray name = m_path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const StoreStatus status = SqliteStatement::statusFrom(m_db, rc, m_path);
        close();
        return status;
    }
    return {};
}

StoreStatus CollectionWriter::commit()
{
    if (!m_db)
        return StoreStatus::failure(StoreError::NoDatabase, QStringLiteral("collection writer not open"));
    for (auto &s : m_statements)
        s.reset();
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    StoreStatus status = SqliteStatement::statusFrom(m_db, rc, m_path);
    if (!status.ok())
        status.error = StoreError::CannotWrite;
    close();
    return status;
}

StoreResult<SqliteStatement *> CollectionWriter::statement(Table table)
{
    StoreResult<SqliteStatement *> result;
    if (!m_db) {
        result.status =
            StoreStatus::failure(StoreError::NoDatabase, QStringLiteral("collection writer not open"));
        return result;
    }
    std::unique_ptr<SqliteStatement> &s = m_statements[table];
    if (!s) {
        auto fresh = std::make_unique<SqliteStatement>();
        result.status = fresh->prepare(m_db, kInsert[table], m_path);
        if (!result.ok())
            return result;
        s = std::move(fresh);
    } else {
        s->reset();
    }
    result.value = s.get();
    return result;
}

StoreStatus CollectionWriter::run(SqliteStatement *s)
{
    if (s->step() == SqliteStatement::Step::Done)
        return {};
    StoreStatus status = s->lastError();
    if (status.error == StoreError::QueryFailed)
        status.error = StoreError::CannotWrite;
    return status;
}

StoreStatus CollectionWriter::insertProduct(const ProductRow &r)
{
    const auto s = statement(TProduct);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.Name);
    q->bindText(3, r.Series);
    q->bindText(4, r.BColor);
    q->bindText(5, r.SColor);
    q->bindBlob(6, r.Cover);
    q->bindText(7, r.Info);
    return run(q);
}

StoreStatus CollectionWriter::insertFilm(const FilmRow &r)
{
    const auto s = statement(TFilms);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.Title);
    q->bindText(3, r.Description);
    q->bindText(4, r.Copyright);
    q->bindText(5, r.Techinfo);
    q->bindBlob(6, r.Cover);
    q->bindText(7, r.dtime);
    q->bindText(8, r.KeyWords);
    q->bindText(9, r.CCTitle);
    return run(q);
}

StoreStatus CollectionWriter::insertVideo(const VideoRow &r)
{
    const auto s = statement(TVideo);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.FilmUIN);
    q->bindText(3, r.Title);
    q->bindText(4, r.TimeIn);
    q->bindText(5, r.TimeOut);
    q->bindText(6, r.Dtime);
    q->bindBlob(7, r.Cover);
    q->bindText(8, r.CCTitle);
    return run(q);
}

StoreStatus CollectionWriter::insertAudio(const AudioRow &r)
{
    const auto s = statement(TAudio);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.Title);
    q->bindText(3, r.TimeIn);
    q->bindText(4, r.TimeOut);
    q->bindText(5, r.Dtime);
    q->bindBlob(6, r.Cover);
    q->bindBlob(7, r.Sound);
    q->bindText(8, r.CCTitle);
    return run(q);
}

StoreStatus CollectionWriter::insertImage(const ImageRow &r)
{
    const auto s = statement(TImages);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.Title);
    q->bindBlob(3, r.Cover);
    return run(q);
}

StoreStatus CollectionWriter::insertText(const TextRow &r)
{
    const auto s = statement(TTexts);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.TextDescription);
    q->bindText(3, r.TextSource);
    q->bindText(4, r.BGColor);
    return run(q);
}

StoreStatus CollectionWriter::insertQuiz(const QuizRow &r)
{
    const auto s = statement(TQuiz);
    if (!s.ok())
        return s.status;
    SqliteStatement *q = s.value;
    q->bindText(1, r.Uin);
    q->bindText(2, r.Question);
    q->bindText(3, r.Answers);
    q->bindText(4, r.GoodAnswer);
    q->bindInt(5, r.Answers_Type);
    return run(q);
}
