#include "player/stageannouncer.h"

#include <QWidget>

StageAnnouncer::StageAnnouncer(QWidget *stage, QWidget *heading, QObject *parent)
    : QObject(parent)
    , m_stage(stage)
    , m_heading(heading)
{
    announce();
}

void StageAnnouncer::shown(const QString &what)
{
    m_shown = what;
    announce();
}

void StageAnnouncer::setBlack(bool black)
{
    if (black == m_black)
        return;
    m_black = black;
    announce();
}

QString StageAnnouncer::text() const
{
    if (m_black)
        return QString::fromUtf8("Сцена затемнена");
    if (m_shown.isEmpty())
        return QString::fromUtf8("Сцена пуста");
    return QString::fromUtf8("На сцене: ") + m_shown;
}

void StageAnnouncer::announce()
{
    // Setting a name sends the change to the screen reader, also when the same item is shown
    // again: the teacher hears that the step was taken.
    const QString name = text();
    if (m_stage)
        m_stage->setAccessibleName(name);
    if (m_heading)
        m_heading->setAccessibleName(m_black || m_shown.isEmpty() ? name : m_shown);
}
