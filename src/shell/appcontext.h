#pragma once

#include <QMap>
#include <QPair>
#include <QString>

#include "library/appfonts.h"

class QScreen;

// What every part of the program shares from start-up to exit: where the program lies, which
// collections were found and which database was read last, the screens and the fonts.
struct AppContext
{
    QString application_path;
    QString ProdVer = QStringLiteral("4.8");
    QString ProductUrl;
    // Collection UIN -> (name, database path).
    QMap<QString, QPair<QString, QString>> ProdDict;
    QScreen *screen_01 = nullptr;
    QScreen *screen_02 = nullptr;
    AppFonts fonts;

    // The data file's full path beside the executable.
    QString dataFile(const QString &name) const { return application_path + QLatin1Char('/') + name; }
};

// The window icon's path: the program's resource directory when the build names one,
// otherwise the current working directory.
QString resource_path(const QString &name);
