#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>

class DurationProbe;
class QStandardItem;
class SlotThumbnails;
class QUndoStack;
class ScnsModelClass;

// The scenario's slots and their history. Every change is one command on one undo stack, and
// one busy state keeps a second change out while an add, edit or drop is under way: from its
// first dialog to the last duration its new slots wait for.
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
    // Starts replacing every slot (a new or an opened scenario): refused only while another
    // change is under way, not while lengths are still being read, since the slots that wait for
    // them are about to go.
    std::optional<Operation> beginAfresh();
    bool busy() const;

    // The changes; the caller holds an Operation. Each pushes one undo step, none when there is
    // nothing to change. Video and audio file slots without a duration get one probed, and
    // picture and video file slots without a picture get one made, each filled in as it arrives.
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
    void setOperation(bool running);
    void probeDurations(int row, int count);
    void fetchThumbnails(int row, int count);
    void probesIdle();

    ScnsModelClass *m_model;
    QUndoStack *m_history;
    DurationProbe *m_probe;
    SlotThumbnails *m_thumbnails;
    bool m_operation = false;
    bool m_wasBusy = false;
};
