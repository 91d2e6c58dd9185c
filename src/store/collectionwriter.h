#pragma once

#include <QString>

#include <memory>

#include "store/collectionrows.h"
#include "store/storeresult.h"

struct sqlite3;
class SqliteStatement;

// Fills a collection file made by createCollectionDb: the demo collection, test
// fixtures and benchmarks use it; the presentation never writes a collection. Rows go in with
// bound parameters, all of them in one transaction that commit() ends.
class CollectionWriter
{
public:
    CollectionWriter();
    ~CollectionWriter(); // rolls back what was not committed
    CollectionWriter(const CollectionWriter &) = delete;
    CollectionWriter &operator=(const CollectionWriter &) = delete;

    // Opens an existing collection file for writing and starts the transaction.
    StoreStatus open(const QString &path);
    StoreStatus commit();

    StoreStatus insertProduct(const ProductRow &row);
    StoreStatus insertFilm(const FilmRow &row);
    StoreStatus insertVideo(const VideoRow &row);
    StoreStatus insertAudio(const AudioRow &row);
    StoreStatus insertImage(const ImageRow &row);
    StoreStatus insertText(const TextRow &row);
    StoreStatus insertQuiz(const QuizRow &row);

private:
    enum Table { TProduct, TFilms, TVideo, TAudio, TImages, TTexts, TQuiz, TableCount };
    template <typename Row> StoreStatus insert(Table table, const Row &row);
    void close();

    QString m_path;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<SqliteStatement> m_statements[TableCount];
};
