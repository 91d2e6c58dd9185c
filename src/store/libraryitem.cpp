#include "store/libraryitem.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardItemModel>

#include "store/collectionkey.h"
#include "store/itemroles.h"
#include "store/thumbnailiconengine.h"

namespace {

// UTF-16 unit order differs from code-point order only where a surrogate meets a unit at or
// above U+E000; shifting those ranges makes the unit compare a code-point compare.
int codePointKey(ushort unit)
{
    if (unit >= 0xE000)
        return unit - 0x800;
    if (unit >= 0xD800)
        return unit + 0x2000;
    return unit;
}

bool codePointLess(const QString &a, const QString &b)
{
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const ushort x = a.at(i).unicode();
        const ushort y = b.at(i).unicode();
        if (x != y)
            return codePointKey(x) < codePointKey(y);
    }
    return a.size() < b.size();
}

// Whether the end of a picture shows it complete, for the formats whose header alone is trusted
// with its size. A PNG without its end chunk fails to decode; Qt draws a JPEG cut short with its
// missing part grey, and a GIF or a BMP with what arrived.
bool looksWhole(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "png")
        return bytes.endsWith(QByteArray::fromRawData("IEND\xAE\x42\x60\x82", 8));
    return format == "jpeg" || format == "gif" || format == "bmp";
}

void setRole(QStandardItem *item, int role, const QVariant &value)
{
    if (value.isValid())
        item->setData(value, role);
}

} // namespace

bool seriesLess(const QVariant &a, const QVariant &b)
{
    if (!a.isValid())
        return false;
    if (!b.isValid())
        return true;
    return codePointLess(a.toString(), b.toString());
}

QString filmFilePath(const QString &productUrl, const QString &filmUin)
{
    // The UIN comes from a file made elsewhere: one that could leave the "video" folder, or name
    // a folder or nothing, names no film.
    if (productUrl.isEmpty() || filmUin.isEmpty() || filmUin.contains(QLatin1Char('/')) ||
        filmUin.contains(QLatin1Char('\\')) || filmUin.contains(QLatin1String("..")) ||
        filmUin.contains(QChar()))
        return QString();
    // The collection's own spelling first, or the folder of a Windows-style path would not be found.
    return QFileInfo(collectionKey(productUrl)).path() + QStringLiteral("/video/") + filmUin +
           QStringLiteral(".mp4");
}

QIcon imgData2QIcon(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QIcon();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return QIcon();
    // Where the header vouches for the picture, decoding waits for the first paint.
    QSize size = reader.size();
    if (size.isEmpty() || !looksWhole(bytes, reader.format())) {
        // The header cannot tell (an ICO, whose entries may not even give the real size, or a PNG
        // cut short): decode to decide, or the item would get an icon that draws nothing.
        QImage image;
        if (!image.loadFromData(bytes))
            return QIcon();
        size = image.size();
    }
    return QIcon(new ThumbnailIconEngine(bytes, size));
}

QStandardItem *makeItm(const ItemFields &f)
{
    auto *item = new QStandardItem;
    item->setSizeHint(QSize(450, 105));
    item->setText(f.Title);
    item->setWhatsThis(f.Title);
    item->setStatusTip(f.Title);
    item->setToolTip(QStringLiteral("<FONT>") + f.Title + QStringLiteral("</FONT>"));
    if (!f.Icon.isNull())
        item->setIcon(f.Icon);

    setRole(item, Role::UIN, f.UIN);
    setRole(item, Role::MType, f.MType);
    setRole(item, Role::Series, f.Series);
    setRole(item, Role::loadedTxt, f.loadedTxt);
    setRole(item, Role::FOU, f.FOU);
    setRole(item, Role::VideoID, f.VideoID);
    setRole(item, Role::SoundID, f.SoundID);
    setRole(item, Role::ImageID, f.ImageID);
    setRole(item, Role::bcolor, f.bcolor);
    setRole(item, Role::scolor, f.scolor);
    setRole(item, Role::dtime, f.dtime);
    setRole(item, Role::TimeIn, f.TimeIn);
    setRole(item, Role::TimeOut, f.TimeOut);
    setRole(item, Role::Info, f.Info);
    setRole(item, Role::copyright, f.copyright);
    setRole(item, Role::Techinfo, f.Techinfo);
    setRole(item, Role::available, f.available);
    setRole(item, Role::CCTitle, f.CCTitle);
    setRole(item, Role::Answers, f.Answers);
    setRole(item, Role::GoodAnswer, f.GoodAnswer);
    setRole(item, Role::Answers_Type, f.Answers_Type);
    setRole(item, Role::ScnsPName, f.ScnsPName);
    setRole(item, Role::ProductUrl, f.ProductUrl);
    setRole(item, Role::ProductUin, f.ProductUin);

    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);

    const int kind = f.MType.toInt();
    QString filmUin;
    if (kind == Kind::VideoFragment) {
        filmUin = f.VideoID.toString();
    } else if (kind == Kind::Film) {
        // A film plays whole: from zero to its duration.
        item->setData(f.dtime, Role::dtime);
        item->setData(QStringLiteral("0:00:00"), Role::TimeIn);
        item->setData(f.dtime, Role::TimeOut);
        filmUin = f.UIN.toString();
    }
    if (kind == Kind::VideoFragment || kind == Kind::Film) {
        // Without a film UIN there is no file to play, so the item is listed but disabled.
        const QString file = filmFilePath(f.ProductUrl.toString(), filmUin);
        if (file.isEmpty() || !QFileInfo::exists(file))
            item->setFlags(Qt::ItemIsDragEnabled);
    }
    return item;
}

int insertSorted(QStandardItemModel *model, QStandardItem *item)
{
    const QVariant key = item->data(Role::Series);
    int row = model->rowCount();
    if (key.isValid()) {
        // Upper bound: the first row that sorts after the new item.
        int lo = 0;
        int hi = row;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const QStandardItem *other = model->item(mid);
            if (seriesLess(key, other ? other->data(Role::Series) : QVariant()))
                hi = mid;
            else
                lo = mid + 1;
        }
        row = lo;
    }
    const bool atEnd = row == model->rowCount();
    model->insertRow(row, item);
    if (!atEnd) {
        emit model->layoutAboutToBeChanged();
        emit model->layoutChanged();
    }
    return row;
}

void addItems(QStandardItemModel *model, const QList<QStandardItem *> &items)
{
    if (model->sortRole() != Role::Series)
        model->setSortRole(Role::Series);
    // Items without role 42 sort after everything and keep their order, so a run of them goes
    // to the end in one insertion; an item with a series finds its place one by one.
    QList<QStandardItem *> run;
    for (QStandardItem *item : items) {
        if (!item->data(Role::Series).isValid()) {
            run << item;
            continue;
        }
        if (!run.isEmpty())
            model->invisibleRootItem()->appendRows(run);
        run.clear();
        insertSorted(model, item);
    }
    if (!run.isEmpty())
        model->invisibleRootItem()->appendRows(run);
}

QStandardItem *addItm(QStandardItemModel *model, const ItemFields &fields)
{
    if (model->sortRole() != Role::Series)
        model->setSortRole(Role::Series);
    QStandardItem *item = makeItm(fields);
    insertSorted(model, item);
    return item;
}
