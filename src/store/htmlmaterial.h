#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "store/storeresult.h"

class QStandardItem;
class QStandardItemModel;

// HTML materials: files "<folder>/<subfolder>/<name>.html" with an optional "<name>.png" beside.

// Text of the first <title> element of an HTML document, read with libxml2's HTML parser in
// recovery mode. Bytes that are valid UTF-8 are read as UTF-8; others are left to the parser's
// own detection (a meta charset, else Latin-1), so a file in another encoding never fails.
// Empty when there is no title. Leading and trailing white space is dropped.
QString htmlTitle(const QByteArray &html);

// Builds the item of one HTML material: title (or the file name without extension when the
// document has no title), icon from the ".png" beside it at full size, size hint 450x150,
// role 40 = path, 41 = 7, 50 = 1, flags enabled, selectable, drag-enabled, no tool tip.
// FileMissing when the file does not exist; the caller owns the item.
StoreResult<std::unique_ptr<QStandardItem>> loadHTMLfile(const QString &path);

// Files matching "*/*.html" under folder: "*.html" files (case-sensitive, not hidden) in the
// folder's immediate subfolders, in the file system's listing order.
QStringList htmlMaterialFiles(const QString &folder);

// Clears model and appends the materials under folder, or under applicationPath +
// "/mediahtml/" when folder is empty; unsorted. Returns the number of items.
int loadHTML(QStandardItemModel *model, const QString &folder, const QString &applicationPath);
