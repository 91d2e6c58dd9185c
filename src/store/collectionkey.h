#pragma once

#include <QString>

// The one spelling of a collection file's path that the program goes by: the key of its
// connection, the path its items carry in role 99 and ProdDict holds, every "\\" made "/".
// Collections registered on Windows keep backslashes in the settings, and one file must never
// get two connections or two names.
QString collectionKey(const QString &path);
