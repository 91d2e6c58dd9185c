#pragma once

#include <QObject>
#include <QRect>
#include <QVector>

// The desktop's screens as the player needs them: how many there are, where each lies, and a
// signal when one is plugged in or out. The program follows the system's screens; tests inject a
// list of their own, since a virtual display cannot place two screens apart.
class ScreenProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Geometry of each screen in desktop coordinates; the first is the primary one.
    virtual QVector<QRect> screens() const = 0;

    bool hasSecondScreen() const { return screens().size() > 1; }
    // The part of the primary screen a window may take: without the desktop's panels where a
    // window manager reserves them, the whole screen where there is none.
    virtual QRect availableGeometry() const { return screens().value(0); }

signals:
    // A screen was added or removed.
    void screensChanged();
};

// The screens of the running application, followed as they come and go.
class SystemScreens : public ScreenProvider
{
    Q_OBJECT
public:
    explicit SystemScreens(QObject *parent = nullptr);

    QVector<QRect> screens() const override;
    QRect availableGeometry() const override;
};
