#pragma once

#include <QMap>
#include <QPair>
#include <QRandomGenerator>
#include <QString>

#include "common/appfonts.h"
#include "common/tempfiles.h"

class ScreenProvider;

// What every part of the program shares from start-up to exit: where the program lies, which
// collections were found, the fonts, and the services that tests replace (the screens, the random
// numbers, the temporary folder, the remote-control port). The collection open in the library is
// the browser's to say (CollectionBrowser::openCollection).
struct AppContext
{
    // The folder of the program's data files: beside the executable where it was built, the
    // installed data folder otherwise (see programFolders).
    QString application_path;
    // Collections installed for every user, searched beside the registered ones; empty when none.
    QString sharedCollections;
    QString ProdVer = QStringLiteral(LOVENTA_VERSION);
    // Collection UIN -> (name, database path).
    QMap<QString, QPair<QString, QString>> ProdDict;
    AppFonts fonts;

    // The desktop's screens; start-up sets the system's unless a test set its own first.
    ScreenProvider *screens = nullptr;
    // Answer orders and generated identifiers draw from here; tests seed it.
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    TempFiles temp;
    // The loopback port the remote control listens on, 0 for any free one. Start-up sets the
    // usual one or what LOVENTA_REMOTE_PORT chooses; a test may choose another before start.
    quint16 remotePort = 0;

    // The data file's full path beside the executable.
    QString dataFile(const QString &name) const { return application_path + QLatin1Char('/') + name; }
};

// The window icon's path: the program's data folder when the build says its resources are kept
// there, otherwise the current working directory.
QString resource_path(const QString &name);
