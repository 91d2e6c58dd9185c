#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Tells a screen reader what the stage shows. The stage and the player's heading are named after
// it ("На сцене: Видеофрагмент «Белка», 3 секунды"), and every change of what is shown, the
// black included, changes both names, which Qt announces to the screen reader.
class StageAnnouncer : public QObject
{
    Q_OBJECT
public:
    StageAnnouncer(QWidget *stage, QWidget *heading, QObject *parent = nullptr);

    // What is now shown, in words; empty: nothing.
    void shown(const QString &what);
    // The stage went black (true) or came back showing what it shows.
    void setBlack(bool black);
    // The stage's name now.
    QString text() const;

private:
    void announce();

    QPointer<QWidget> m_stage;
    QPointer<QWidget> m_heading;
    QString m_shown;
    bool m_black = false;
};
