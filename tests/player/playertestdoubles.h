#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QVector>

#include "common/screenprovider.h"
#include "player/scenariolink.h"

// Screens the test places where it likes: a virtual display puts every screen at +0+0.
class FakeScreens : public ScreenProvider
{
public:
    explicit FakeScreens(const QVector<QRect> &screens)
        : m_screens(screens)
    {
    }
    QVector<QRect> screens() const override { return m_screens; }
    void setScreens(const QVector<QRect> &screens)
    {
        m_screens = screens;
        emit screensChanged();
    }

private:
    QVector<QRect> m_screens;
};

// The scenario as the player sees it, recording what it was asked.
class FakeScenario : public ScenarioLink
{
public:
    bool playsScenario() const override { return plays; }
    void advance() override { ++advances; }
    void replaceFile(const QPersistentModelIndex &slot) override { replaced << slot; }

    bool plays = false;
    int advances = 0;
    QList<QPersistentModelIndex> replaced;
};
