#pragma once

#include <QDir>
#include <QTextBrowser>

// The player's media page's view of an HTML material: the local document and its local pictures only.
// Nothing is fetched from the network and no link is followed, so a page of a collection can
// neither reach outside the machine nor lead the class away from the material.
class LocalHtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit LocalHtmlView(QWidget *parent = nullptr);

    // Shows the document of the file at path (UTF-8 unless it names its charset). Returns false
    // and says why in *error when the file cannot be read; the view is then empty.
    bool showFile(const QString &path, QString *error = nullptr);

    // Pictures and style sheets of the local file system, relative to the document's folder.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QDir m_base;
};
