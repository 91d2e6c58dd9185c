#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QThreadPool>
#include <QTimer>
#include <QVariantList>

#include "player/picturesource.h"

class MediaDeck;
class QModelIndex;

// The item that comes next, prepared out of sight so that presenting it only has to show it: a
// film or a sound opened on a deck of its own, sought to its in point and paused there (a film
// with its first frame decoded), a picture decoded at the size it will be shown, or a still,
// whose page is quick to fill. One item at a time. Its deck goes onto the stage when the item is
// presented, and the deck that comes off the stage prepares the next one.
class SlotArm : public QObject
{
    Q_OBJECT
public:
    enum class State { Empty, Arming, Ready, Failed };

    explicit SlotArm(QObject *parent = nullptr);
    // Waits for a picture being decoded.
    ~SlotArm() override;

    // Off, nothing is armed, and what was is dropped.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // The item armed, as long as it still shows what it showed when it was armed (its file, kind,
    // collection and times) and its medium did not fail.
    bool holds(const QModelIndex &index) const;
    // The item is armed, or was and failed: arming it again would fail again.
    bool covers(const QModelIndex &index) const;
    // The item armed holds a medium on a deck (its picture, if any, is a sound's cover).
    bool holdsMedium() const { return m_deck != nullptr; }
    State state() const { return m_state; }
    QPersistentModelIndex index() const { return m_index; }
    // The item's text; follows a rename of the item armed.
    QString name() const;
    // What comes, small: a film's first frame, a picture, a sound's cover; null for the rest.
    QImage preview() const { return m_preview; }

    // Arming; each forgets what was armed before. A medium: the deck it is to be set on, its
    // surface already holding back frames outside [in, out); cue() then seeks to the in point,
    // paused.
    MediaDeck *beginMedium(const QModelIndex &index, qint64 inMs, qint64 outMs);
    void cue();
    // A picture decoded out of the window's thread at no larger than box: the item's own, or the
    // cover of the sound just begun.
    void beginPicture(const QModelIndex &index, const PictureSource &source, const QSize &box);
    void addCover(const PictureSource &source, const QSize &box);
    void beginStill(const QModelIndex &index);

    // Presenting the item armed: its deck, which the arm lets go of, and its picture.
    MediaDeck *takeDeck();
    bool hasPicture() const { return !m_picture.isNull(); }
    const PictureSource &pictureSource() const { return m_pictureSource; }
    QPixmap picture() const { return m_picture; }
    // The deck that came off the stage, paused: it prepares the next item.
    void giveBack(MediaDeck *deck);

    // Forgets the item; the spare deck lets go of its medium soon unless it gets another.
    void drop();

signals:
    // What is armed, or how far it is, changed.
    void changed();

private:
    void begin(const QModelIndex &index);
    void forget();
    void watch(MediaDeck *deck);
    void unwatch();
    void decode(const PictureSource &source, const QSize &box);
    void pictureDecoded(quint64 generation, const QImage &image);
    void frameArrived();
    void statusChanged();
    void setState(State state);
    void release();
    static QVariantList keyOf(const QModelIndex &index);

    bool m_enabled = true;
    State m_state = State::Empty;
    QPersistentModelIndex m_index;
    QVariantList m_key;
    // The deck of the item armed, and the one waiting for an item.
    MediaDeck *m_deck = nullptr;
    MediaDeck *m_spare = nullptr;
    qint64 m_cueMs = 0;
    QList<QMetaObject::Connection> m_watching;
    PictureSource m_pictureSource;
    QPixmap m_picture;
    QImage m_preview;
    // Tells a decoded picture of the item armed from one of an item dropped since.
    quint64 m_generation = 0;
    // A sound's cover is being decoded; the sound is open.
    bool m_coverPending = false;
    bool m_soundOpen = false;
    QThreadPool m_decoder;
    QTimer m_release;
};
