#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

class DurationProbe;
class QStandardItem;
class SlotThumbnails;
class QUndoStack;
class ScnsModelClass;

// The scenario's slots and their history. Every change is one command on one undo stack, and
// one busy state keeps a second change out while an add, edit or drop is under way, from its
// first dialog to its last slot.
//
// Lengths hold nothing up. A video or audio file slot without one has it read in the background,
// whenever it enters the list (added, opened, brought back by an undo); the slot carries the
// request's id, and the length lands on the slot that carries that id and still shows that file,
// wherever it stands by then, or nowhere. A slot that is out of the list when its length comes is
// asked again when it comes back. A length filled in is no change of the teacher's: no step in
// the history, no modified mark.
class ScnsEditor : public QObject
{
    Q_OBJECT
public:
    explicit ScnsEditor(QObject *parent = nullptr);
    ~ScnsEditor() override;

    ScnsModelClass *model() const { return m_model; }
    QUndoStack *history() const { return m_history; }
    DurationProbe *probe() const { return m_probe; }
    SlotThumbnails *thumbnails() const { return m_thumbnails; }

    // A change under way; the scenario is busy until it is dropped.
    class Operation
    {
    public:
        explicit Operation(ScnsEditor *editor);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;
        Operation(Operation &&other) noexcept;
        Operation &operator=(Operation &&) = delete;

    private:
        ScnsEditor *m_editor;
    };
    // Starts a change, or nothing while another is under way (refused() is emitted).
    std::optional<Operation> begin();
    // Starts replacing every slot (a new or an opened scenario); refused, like any change, only
    // while another change is under way.
    std::optional<Operation> beginAfresh();
    bool busy() const;
    // Lengths asked for and not come yet.
    int lengthsPending() const { return m_lengths.size(); }

    // The changes; the caller holds an Operation. Each pushes one undo step, none when there is
    // nothing to change. Picture and video file slots without a picture get one made, filled in
    // as it arrives.
    void insertSlots(int row, std::vector<std::unique_ptr<QStandardItem>> added, const QString &text);
    void removeSlots(const QList<int> &rows, const QString &text);
    void moveSlots(const QList<int> &rows, int destination);
    void replaceSlot(int row, std::unique_ptr<QStandardItem> slot, const QString &text);
    // Every slot gone, with a fresh history: a new scenario (and an opened one).
    void startAfresh();

    // Undo and redo, refused while busy.
    void undo();
    void redo();

signals:
    void busyChanged(bool busy);
    // A change was asked for while another was under way.
    void refused();

private:
    struct AskedLength
    {
        QString path;
        QPersistentModelIndex where; // where the slot stood when asked: looked at first
    };

    void setOperation(bool running);
    void askLengths();
    void askLength(QStandardItem *slot);
    void landLength(quint64 id, const QString &duration);
    QStandardItem *askedSlot(quint64 id, const AskedLength &asked) const;
    void fetchThumbnails(int row, int count);

    ScnsModelClass *m_model;
    QUndoStack *m_history;
    DurationProbe *m_probe;
    SlotThumbnails *m_thumbnails;
    QHash<quint64, AskedLength> m_lengths;
    bool m_operation = false;
    bool m_afresh = false;
};
