/*
 * Follows the running application's screens: it forwards Qt's screen-added and screen-removed
 * signals as screensChanged and reports geometries with the primary screen first.
 */
#include "common/screenprovider.h"

#include <QGuiApplication>
#include <QScreen>

SystemScreens::SystemScreens(QObject *parent)
    : ScreenProvider(parent)
{
    connect(qApp, &QGuiApplication::screenAdded, this, &ScreenProvider::screensChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenProvider::screensChanged);
}

QVector<QRect> SystemScreens::screens() const
{
    QVector<QRect> geometries;
    QScreen *primary = QGuiApplication::primaryScreen();
    // Without a primary screen, the list holds every screen in Qt's order, and availableGeometry
    // gives an empty rect.
    if (primary)
        geometries << primary->geometry();
    const QList<QScreen *> all = QGuiApplication::screens();
    for (QScreen *screen : all) {
        if (screen != primary)
            geometries << screen->geometry();
    }
    return geometries;
}

QRect SystemScreens::availableGeometry() const
{
    QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}
