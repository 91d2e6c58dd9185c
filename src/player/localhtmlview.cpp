/*
 * Shows a local HTML file in a QTextBrowser that follows no links and loads only images and style
 * sheets from disk, resolving relative names against the folder that showFile records in m_base.
 */
#include "player/localhtmlview.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextDocument>

namespace {

// A picture or style sheet larger than this is no part of a teaching page.
constexpr qint64 largestResource = 64 * 1024 * 1024;

} // namespace

LocalHtmlView::LocalHtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

bool LocalHtmlView::showFile(const QString &path, QString *error)
{
    // Cleared first, so a failed read leaves the view empty.
    clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QFileInfo::exists(path) ? file.errorString() : QStringLiteral("no such file");
        return false;
    }
    const QByteArray bytes = file.readAll();
    m_base = QFileInfo(path).absoluteDir();
    // A charset the document declares wins; UTF-8 is the fallback when it declares none.
    QTextCodec *codec = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("UTF-8"));
    setHtml(codec->toUnicode(bytes));
    return true;
}

QVariant LocalHtmlView::loadResource(int type, const QUrl &name)
{
    // Any other resource type, and any non-local URL below, yields an empty variant, so nothing is
    // fetched.
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return QVariant();
    QString path;
    if (name.isRelative() && name.host().isEmpty())
        path = m_base.filePath(name.path());
    else if (name.isLocalFile())
        path = name.toLocalFile();
    else
        return QVariant();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > largestResource)
        return QVariant();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return file.readAll();
}
