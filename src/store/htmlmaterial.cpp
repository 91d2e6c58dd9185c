/*
 * Finds HTML materials one subfolder deep and turns each one into a QStandardItem titled from its
 * first <title>. loadHTML fills a model with these items. htmlMaterialFiles supplies the paths,
 * loadHTMLfile builds each item using htmlTitle, and the model takes ownership of each item;
 * unreadable files are skipped.
 */
#include "store/htmlmaterial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardItemModel>
#include <QTextCodec>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include "store/itemroles.h"

namespace {

bool isUtf8(const QByteArray &bytes)
{
    // The whole buffer is decoded only to count invalid sequences. A single invalid one means the
    // parser must detect the encoding itself.
    QTextCodec::ConverterState state;
    QTextCodec *codec = QTextCodec::codecForName("UTF-8");
    codec->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

xmlNode *findTitle(xmlNode *node)
{
    // Searches depth-first through children before later siblings, so the first <title> in
    // document order is found at any depth. The name match ignores case, so "TITLE" counts too.
    for (xmlNode *n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE &&
            xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar *>("title")) == 0)
            return n;
        if (xmlNode *found = findTitle(n->children))
            return found;
    }
    return nullptr;
}

} // namespace

QString htmlTitle(const QByteArray &html)
{
    if (html.isEmpty())
        return QString();
    const char *encoding = isUtf8(html) ? "UTF-8" : nullptr;
    // RECOVER keeps broken markup parsing, NOERROR and NOWARNING keep it quiet, and NONET stops
    // any network fetch.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    htmlDocPtr doc = htmlReadMemory(html.constData(), html.size(), nullptr, encoding, options);
    if (!doc)
        return QString();
    QString title;
    if (xmlNode *node = findTitle(xmlDocGetRootElement(doc))) {
        // xmlNodeGetContent joins the text of every descendant of <title>.
        xmlChar *content = xmlNodeGetContent(node);
        if (content)
            title = QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed();
        xmlFree(content);
    }
    xmlFreeDoc(doc);
    return title;
}

StoreResult<std::unique_ptr<QStandardItem>> loadHTMLfile(const QString &path)
{
    StoreResult<std::unique_ptr<QStandardItem>> result;
    QFile file(path);
    // A directory or a file that cannot be opened gives FileMissing and no item.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = StoreStatus::failure(StoreError::FileMissing, path + QStringLiteral(": cannot read"));
        return result;
    }
    const QFileInfo info(path);
    QString title = htmlTitle(file.readAll());
    // A completeBaseName drops only the last suffix. For example, "/m/lesson/intro.v2.html" with
    // no title gets "intro.v2", and its icon is looked for at "/m/lesson/intro.v2.png".
    if (title.isEmpty())
        title = info.completeBaseName();

    auto item = std::make_unique<QStandardItem>();
    const QString thumbnail =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".png");
    if (QFileInfo::exists(thumbnail))
        item->setIcon(QIcon(QPixmap(thumbnail)));
    item->setText(title);
    item->setWhatsThis(title);
    item->setStatusTip(title);
    item->setSizeHint(QSize(450, 150));
    item->setData(path, Role::UIN);
    item->setData(int(Kind::Html), Role::MType);
    item->setData(1, Role::FOU);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    result.value = std::move(item);
    return result;
}

QStringList htmlMaterialFiles(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    if (folder.isEmpty() || !root.exists())
        return files;
    // Only the immediate subfolders are listed: .html files directly in folder, or nested deeper,
    // are not found.
    const QStringList subfolders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &sub : subfolders) {
        QDir dir(root.filePath(sub));
        dir.setFilter(QDir::Files);
        dir.setNameFilters({QStringLiteral("*.html")});
        // With CaseSensitive, "Page.HTML" does not match "*.html". Without QDir::Hidden, hidden
        // files are left out.
        dir.setFilter(QDir::Files | QDir::CaseSensitive);
        dir.setSorting(QDir::Unsorted);
        const QStringList names = dir.entryList();
        for (const QString &name : names)
            files.append(dir.filePath(name));
    }
    return files;
}

int loadHTML(QStandardItemModel *model, const QString &folder, const QString &applicationPath)
{
    // The default root keeps its trailing slash; a given folder is used exactly as passed.
    const QString root = folder.isEmpty() ? applicationPath + QStringLiteral("/mediahtml/") : folder;
    // The model is emptied even when no material is found.
    model->clear();
    int added = 0;
    const QStringList files = htmlMaterialFiles(root);
    for (const QString &path : files) {
        StoreResult<std::unique_ptr<QStandardItem>> item = loadHTMLfile(path);
        if (!item.ok())
            continue;
        // release() hands ownership of the item to the model.
        model->appendRow(item.value.release());
        ++added;
    }
    return added;
}
