/*
 * Rewrites a collection path with forward slashes, e.g. "C:\lib\a.db" becomes "C:/lib/a.db".
 */
#include "store/collectionkey.h"

QString collectionKey(const QString &path)
{
    QString key = path;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}
