#include "scenario/list/scnseditor.h"

#include <QFileInfo>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QUndoStack>

#include "scenario/list/insertslotscommand.h"
#include "scenario/list/moveslotscommand.h"
#include "scenario/list/removeslotscommand.h"
#include "scenario/list/replaceslotcommand.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnsrules.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/mediaheader.h"
#include "scenario/media/slotbuilder.h"
#include "scenario/media/slotthumbnails.h"
#include "store/itemroles.h"
#include "store/timetext.h"

namespace {
// Far more than a lesson's worth of edits; each step holds only the slots it changed.
constexpr int historyLimit = 500;
} // namespace

ScnsEditor::Operation::Operation(ScnsEditor *editor)
    : m_editor(editor)
{
    m_editor->setOperation(true);
}

ScnsEditor::Operation::~Operation()
{
    if (m_editor)
        m_editor->setOperation(false);
}

ScnsEditor::Operation::Operation(Operation &&other) noexcept
    : m_editor(other.m_editor)
{
    other.m_editor = nullptr;
}

ScnsEditor::ScnsEditor(QObject *parent)
    : QObject(parent)
    , m_model(new ScnsModelClass(this))
    , m_history(new QUndoStack(this))
    , m_probe(new DurationProbe(this))
    , m_thumbnails(new SlotThumbnails(this))
{
    m_history->setUndoLimit(historyLimit);
    connect(m_probe, &DurationProbe::idle, this, &ScnsEditor::probesIdle);
}

ScnsEditor::~ScnsEditor()
{
    // The commands hold slots taken out of the model; they go before it.
    delete m_history;
}

std::optional<ScnsEditor::Operation> ScnsEditor::begin()
{
    if (busy()) {
        emit refused();
        return std::nullopt;
    }
    return std::optional<Operation>(std::in_place, this);
}

std::optional<ScnsEditor::Operation> ScnsEditor::beginAfresh()
{
    if (m_operation) {
        emit refused();
        return std::nullopt;
    }
    return std::optional<Operation>(std::in_place, this);
}

bool ScnsEditor::busy() const
{
    return m_operation || m_probe->pending() > 0;
}

void ScnsEditor::setOperation(bool running)
{
    m_operation = running;
    probesIdle();
}

void ScnsEditor::probesIdle()
{
    const bool now = busy();
    if (now != m_wasBusy) {
        m_wasBusy = now;
        emit busyChanged(now);
    }
}

void ScnsEditor::insertSlots(int row, std::vector<std::unique_ptr<QStandardItem>> added, const QString &text)
{
    if (added.empty())
        return;
    for (const auto &slot : added)
        SlotBuilder::noteUnsaved(slot.get());
    auto *command = new InsertSlotsCommand(m_model, row, std::move(added), text);
    const int at = command->row();
    const int count = command->count();
    m_history->push(command);
    probeDurations(at, count);
    fetchThumbnails(at, count);
}

void ScnsEditor::fetchThumbnails(int row, int count)
{
    for (int r = row; r < row + count; ++r) {
        const QStandardItem *slot = m_model->item(r);
        const int kind = slot->data(Role::MType).toInt();
        if (slot->data(Role::FOU).toInt() != 1 || slot->data(Role::available).toInt() != 0 ||
            !slot->icon().isNull() || (kind != Kind::VideoFragment && kind != Kind::Image))
            continue;
        const QString path = slot->data(Role::UIN).toString();
        const QPersistentModelIndex index = m_model->index(r, 0);
        // The list may have changed meanwhile: the picture goes to the slot if it is still there
        // and still shows that file.
        m_thumbnails->fetch(path, kind, [this, index, path](const QImage &picture) {
            QStandardItem *shown = index.isValid() ? m_model->itemFromIndex(index) : nullptr;
            if (picture.isNull() || !shown || shown->data(Role::UIN).toString() != path ||
                !shown->icon().isNull())
                return;
            shown->setIcon(QIcon(QPixmap::fromImage(picture)));
        });
    }
}

void ScnsEditor::probeDurations(int row, int count)
{
    for (int r = row; r < row + count; ++r) {
        QStandardItem *slot = m_model->item(r);
        const int kind = slot->data(Role::MType).toInt();
        if (slot->data(Role::FOU).toInt() != 1 || slot->data(Role::dtime).isValid() ||
            (kind != Kind::VideoFragment && kind != Kind::AudioFragment))
            continue;
        const QString path = slot->data(Role::UIN).toString();
        // An MP4 states its length in its header: a few small reads instead of a load by the
        // back-end, which is what makes a lesson of many films open quickly.
        if (const std::optional<qint64> stated = MediaHeader::durationMs(path)) {
            SlotBuilder::setDuration(slot, sec2Timestr(double(*stated) / 1000.0));
            continue;
        }
        const QPersistentModelIndex index = m_model->index(r, 0);
        // Nothing else may change the scenario meanwhile, but the slot is looked up again anyway.
        m_probe->getDurationMedia(path, [this, index, path](const QString &duration) {
            if (!index.isValid())
                return;
            QStandardItem *probed = m_model->itemFromIndex(index);
            if (probed && probed->data(Role::UIN).toString() == path)
                SlotBuilder::setDuration(probed, duration);
        });
    }
    probesIdle();
}

void ScnsEditor::removeSlots(const QList<int> &rows, const QString &text)
{
    if (rows.isEmpty())
        return;
    m_history->push(new RemoveSlotsCommand(m_model, rows, text));
}

void ScnsEditor::moveSlots(const QList<int> &rows, int destination)
{
    const QVector<int> order = ScnsRules::moveOrder(m_model->rowCount(), rows, destination);
    if (rows.isEmpty() || ScnsRules::isIdentity(order))
        return;
    m_history->push(new MoveSlotsCommand(m_model, order, QString::fromUtf8("Переместить слоты")));
}

void ScnsEditor::replaceSlot(int row, std::unique_ptr<QStandardItem> slot, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount() || !slot)
        return;
    m_history->push(new ReplaceSlotCommand(m_model, row, std::move(slot), text));
    probeDurations(row, 1);
    fetchThumbnails(row, 1);
}

void ScnsEditor::startAfresh()
{
    m_history->clear();
    // An empty history is left alone by clear(), even when it was marked as differing from a file.
    m_history->setClean();
    m_model->removeRows(0, m_model->rowCount());
}

void ScnsEditor::undo()
{
    if (auto operation = begin())
        m_history->undo();
}

void ScnsEditor::redo()
{
    if (auto operation = begin())
        m_history->redo();
}
