#include "scenario/list/scnseditor.h"

#include <memory>

#include <QFileInfo>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QSignalBlocker>
#include <QUndoStack>

#include "scenario/list/insertslotscommand.h"
#include "scenario/list/moveslotscommand.h"
#include "scenario/list/removeslotscommand.h"
#include "scenario/list/replaceslotcommand.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnsrules.h"
#include "scenario/media/durationprobe.h"
#include "scenario/media/slotbuilder.h"
#include "scenario/media/slotthumbnails.h"
#include "store/itemroles.h"

namespace {
// Far more than a lesson's worth of edits; each step holds only the slots it changed.
constexpr int historyLimit = 500;
// The id of the length a slot waits for. Only the editor reads it; it is never saved.
constexpr int lengthRequestRole = Qt::UserRole + 0x5C7;

// A role nobody shows or saves is set without a word to the views: no repaint, no change to
// record.
void setQuietly(QStandardItem *slot, const QVariant &value, int role)
{
    QStandardItemModel *model = slot->model();
    const QSignalBlocker quiet(model);
    slot->setData(value, role);
}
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
    // Whatever a step brings into the list (an add, an undone removal, a redone add) gets the
    // lengths it lacks.
    connect(m_history, &QUndoStack::indexChanged, this, &ScnsEditor::askLengths);
}

ScnsEditor::~ScnsEditor()
{
    // The commands hold slots taken out of the model; they go before it, asking for nothing.
    disconnect(m_history, nullptr, this, nullptr);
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
    return begin();
}

bool ScnsEditor::busy() const
{
    return m_operation;
}

void ScnsEditor::setOperation(bool running)
{
    if (m_operation == running)
        return;
    m_operation = running;
    emit busyChanged(running);
}

void ScnsEditor::insertSlots(int row, std::vector<std::unique_ptr<QStandardItem>> added, const QString &text)
{
    if (added.empty())
        return;
    for (const auto &slot : added) {
        SlotBuilder::noteUnsaved(slot.get());
        // A record that comes from elsewhere waits for no length of this list's.
        if (slot->data(lengthRequestRole).isValid())
            slot->setData(QVariant(), lengthRequestRole);
    }
    auto *command = new InsertSlotsCommand(m_model, row, std::move(added), text);
    const int at = command->row();
    const int count = command->count();
    m_history->push(command);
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

void ScnsEditor::askLengths()
{
    if (m_afresh)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        askLength(m_model->item(row));
}

void ScnsEditor::askLength(QStandardItem *slot)
{
    const int kind = slot->data(Role::MType).toInt();
    if (slot->data(Role::FOU).toInt() != 1 || slot->data(Role::dtime).isValid() ||
        (kind != Kind::VideoFragment && kind != Kind::AudioFragment))
        return;
    const QString path = slot->data(Role::UIN).toString();
    const quint64 asked = slot->data(lengthRequestRole).toULongLong();
    if (const auto known = m_lengths.find(asked); known != m_lengths.end() && known->path == path) {
        known->where = slot->index();
        return;
    }
    // The answer never comes before the request is written down.
    auto id = std::make_shared<quint64>(0);
    *id = m_probe->getDurationMedia(path, [this, id](const QString &duration) { landLength(*id, duration); });
    setQuietly(slot, *id, lengthRequestRole);
    m_lengths.insert(*id, AskedLength{path, slot->index()});
}

QStandardItem *ScnsEditor::askedSlot(quint64 id, const AskedLength &asked) const
{
    // Where it stood, unless it has left the list since; else wherever it stands now.
    if (asked.where.isValid()) {
        QStandardItem *slot = m_model->itemFromIndex(asked.where);
        if (slot && slot->data(lengthRequestRole).toULongLong() == id)
            return slot;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *slot = m_model->item(row);
        if (slot->data(lengthRequestRole).toULongLong() == id)
            return slot;
    }
    return nullptr;
}

void ScnsEditor::landLength(quint64 id, const QString &duration)
{
    const auto asked = m_lengths.find(id);
    if (asked == m_lengths.end())
        return;
    const AskedLength length = asked.value();
    m_lengths.erase(asked);
    QStandardItem *slot = askedSlot(id, length);
    // Removed (it is asked again if it comes back), or given another file meanwhile.
    if (!slot || slot->data(Role::UIN).toString() != length.path)
        return;
    setQuietly(slot, QVariant(), lengthRequestRole);
    SlotBuilder::setDuration(slot, duration);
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
    fetchThumbnails(row, 1);
}

void ScnsEditor::startAfresh()
{
    // Every slot goes, and no undo brings one back: their lengths are needed no more.
    m_afresh = true;
    m_history->clear();
    // An empty history is left alone by clear(), even when it was marked as differing from a file.
    m_history->setClean();
    m_model->removeRows(0, m_model->rowCount());
    m_afresh = false;
    for (auto asked = m_lengths.cbegin(); asked != m_lengths.cend(); ++asked)
        m_probe->cancel(asked.key());
    m_lengths.clear();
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
