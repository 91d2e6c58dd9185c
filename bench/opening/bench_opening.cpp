// Opening a large collection through the real window: the loaders, the sorted insertion, the
// event processing while rows load and the section buttons, with the views attached.
#include <cstdio>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "library/librarypane.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "shell/messageseam.h"
#include "store/collectionwriter.h"
#include "store/newdb_orm.h"

namespace {

QByteArray cover(int seed)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(50 + seed % 100, 60, 120, 120);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

bool writeCollection(const QString &path, int perKind)
{
    NewDB_ORM db;
    if (!db.createCollectionDb(path).ok())
        return false;
    CollectionWriter w;
    if (!w.open(path).ok())
        return false;
    w.insertProduct({QStringLiteral("BENCH"), QString::fromUtf8("Большое пособие"), QString(), QString(),
                     QString(), cover(1), QString()});
    QVector<QByteArray> covers;
    for (int i = 0; i < 16; ++i)
        covers << cover(i);
    for (int i = 0; i < perKind; ++i) {
        const QString n = QString::number(i);
        const QByteArray &c = covers.at(i % covers.size());
        w.insertVideo({QStringLiteral("V") + n, QStringLiteral("F1"),
                       QString::fromUtf8("Фрагмент о лесе ") + n, QStringLiteral("0:00:01"),
                       QStringLiteral("0:00:05"), QStringLiteral("0:00:04"), c, QString()});
        w.insertImage({QStringLiteral("I") + n, QString::fromUtf8("Рисунок берёзы ") + n, c});
        w.insertText({QStringLiteral("T") + n, QString::fromUtf8("Титр номер ") + n, QString(), QString()});
        w.insertQuiz({QStringLiteral("Q") + n, QString::fromUtf8("Вопрос о природе ") + n,
                      QString::fromUtf8("Да\nНет"), QString::fromUtf8("Да"), 0});
    }
    if (!w.commit().ok())
        return false;
    QDir(QFileInfo(path).absolutePath()).mkpath(QStringLiteral("video"));
    QFile film(QFileInfo(path).absolutePath() + QStringLiteral("/video/F1.mp4"));
    return film.open(QIODevice::WriteOnly);
}

double openOnce(int perKind)
{
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char *name : {"MediaEditorMain4.ui", "css", "fonts", "loventa.ini"})
        QFile::link(bin + QLatin1Char('/') + QLatin1String(name), dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("dbs"));
    if (!writeCollection(dir.filePath(QStringLiteral("dbs/big.db")), perKind))
        return -1;
    QSettings().clear();
    LoventaApp app(nullptr, dir.path());
    if (app.start({}))
        return -1;
    QStandardItemModel *collections = app.ui()->model(Section::Collections);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        app.ui()->loadProduct(collections->index(0, 0));
        QCoreApplication::processEvents();
        best = qMin(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loventa-bench"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Tarvinel"));
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    const double small = openOnce(5000);
    const double large = openOnce(10000);
    std::printf("open collection, 20000 items: %.1f ms (goal: at most 1000 ms)\n", small);
    std::printf("open collection, 40000 items: %.1f ms (goal: at most 2.2 x the above)\n", large);
    std::printf("ratio 40000/20000: %.2f\n", large / small);
    return 0;
}
