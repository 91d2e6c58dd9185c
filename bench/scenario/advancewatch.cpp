#include "advancewatch.h"

#include <QModelIndex>

#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/transport.h"
#include "player/videoframeitem.h"
#include "player/videoframesurface.h"
#include "scenario/list/scnspane.h"
#include "shell/mainui.h"
#include "store/itemroles.h"
#include "store/timetext.h"

AdvanceWatch::AdvanceWatch(MainUi *ui)
    : m_ui(ui)
{
    m_clock.start();
    ui->scenario()->setPresenter([this](const QModelIndex &slot, QObject *source) { present(slot, source); });
    Transport *transport = ui->player()->transport();
    VideoFrameItem *video = ui->player()->pages()->videoView;
    m_connections.push_back(connect(video, &VideoFrameItem::framePainted, this, [this](qint64 startUs) {
        if (m_presented.empty())
            return;
        Presentation &last = m_presented.back();
        if (last.shows == Shows::Picture && last.shownNs < 0 && startUs >= last.inMs * 1000)
            last.shownNs = now();
    }));
    // A medium armed out of sight comes onto the stage with its own surface and player.
    watchSurface(video->surface());
    watchPlayer(transport->player());
    m_connections.push_back(
        connect(video, &VideoFrameItem::surfaceChanged, this, &AdvanceWatch::watchSurface));
    m_connections.push_back(connect(transport, &Transport::playerChanged, this, &AdvanceWatch::watchPlayer));
    m_connections.push_back(connect(transport, &Transport::fragmentEnded, this, [this, transport] {
        ++m_ended;
        // Heard after the scenario's own handler: when that went on, a new medium plays and the
        // end was the slot before's, noted as it was presented.
        if (!m_presented.empty() && !transport->isPlaying())
            m_presented.back().ended = true;
    }));
}

void AdvanceWatch::watchSurface(VideoFrameSurface *surface)
{
    disconnect(m_surfaceConnection);
    // Direct, so the time is taken where the frame arrives, before the player hears of it.
    m_surfaceConnection = connect(
        surface, &VideoFrameSurface::fragmentEnded, this, [this] { m_frameOutNs = now(); },
        Qt::DirectConnection);
}

void AdvanceWatch::watchPlayer(QMediaPlayer *player)
{
    disconnect(m_playerConnection);
    m_playerConnection = connect(player, &QMediaPlayer::positionChanged, this, [this](qint64 at) {
        // The position that ended the slot before reaches this watch after the next slot was
        // presented; it belongs to the old medium.
        if (m_presented.empty() || m_skipPosition) {
            m_skipPosition = false;
            return;
        }
        Presentation &last = m_presented.back();
        if (last.shows != Shows::Sound)
            return;
        if (last.shownNs < 0 && at > last.inMs)
            last.shownNs = now();
        if (at >= last.inMs && (last.outMs <= 0 || at < last.outMs)) {
            m_lastPositionNs = now();
            m_lastPosition = at;
        }
    });
}

AdvanceWatch::~AdvanceWatch()
{
    for (const QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
    disconnect(m_surfaceConnection);
    disconnect(m_playerConnection);
    MainUi *ui = m_ui;
    ui->scenario()->setPresenter(
        [ui](const QModelIndex &slot, QObject *source) { ui->presentSlot(slot, source); });
}

void AdvanceWatch::reset()
{
    m_presented.clear();
    m_byHand = false;
    m_ended = 0;
    m_frameOutNs = -1;
    m_lastPositionNs = -1;
    m_lastPosition = -1;
    m_clock.restart();
}

void AdvanceWatch::closeLast(bool advanced)
{
    if (m_presented.empty())
        return;
    Presentation &last = m_presented.back();
    const qint64 frameOut = m_frameOutNs.exchange(-1);
    // A step by hand may cut a fragment short: it has no out point.
    if (!advanced || last.outNs >= 0)
        return;
    last.ended = true;
    if (last.shows == Shows::Picture) {
        last.byPosition = frameOut < 0;
        last.outNs = frameOut >= 0 ? frameOut : now();
    } else if (last.shows == Shows::Sound && m_lastPosition >= 0 && last.outMs > 0) {
        last.outNs = m_lastPositionNs + (last.outMs - m_lastPosition) * 1000000;
    }
}

void AdvanceWatch::present(const QModelIndex &slot, QObject *source)
{
    const bool byHand = m_byHand;
    m_byHand = false;
    closeLast(!byHand);
    Presentation p;
    p.row = slot.row();
    p.byHand = byHand;
    const int kind = slot.data(Role::MType).toInt();
    p.shows = kind == Kind::VideoFragment || kind == Kind::Film ? Shows::Picture
              : kind == Kind::AudioFragment                     ? Shows::Sound
                                                                : Shows::Still;
    p.inMs = timeStr2MlSec(slot.data(Role::TimeIn).toString());
    p.outMs = timeStr2MlSec(slot.data(Role::TimeOut).toString());
    p.presentedNs = now();
    m_presented.push_back(p);
    const size_t at = m_presented.size() - 1;
    m_lastPositionNs = -1;
    m_lastPosition = -1;
    m_skipPosition = true;
    m_ui->presentSlot(slot, source);
    // A still is on its page once the presenter returns.
    if (m_presented.at(at).shows == Shows::Still)
        m_presented.at(at).shownNs = now();
}

std::vector<AdvanceWatch::Gap> AdvanceWatch::gaps() const
{
    std::vector<Gap> found;
    for (size_t i = 1; i < m_presented.size(); ++i) {
        const Presentation &before = m_presented.at(i - 1);
        const Presentation &next = m_presented.at(i);
        if (next.byHand || before.outNs < 0 || next.shownNs < 0)
            continue;
        found.push_back({i, (next.shownNs - before.outNs) / 1e6});
    }
    return found;
}
