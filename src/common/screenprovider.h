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
};
