#pragma once

#include <QObject>
#include <QString>

class QUndoStack;

// The open scenario as one document: the file it belongs to, whether its slots differ from that
// file, and the history of its changes. The dock title, the save question, the recovery copy and
// packing observe it; nobody else keeps the file name.
//
// "Modified" means exactly that the slots differ from the file: every step pushed on the history
// sets it, and undoing back to the step that was saved or opened clears it again.
class ScenarioDocument : public QObject
{
    Q_OBJECT
public:
    // history: the scenario's undo stack; it must outlive the document.
    explicit ScenarioDocument(QUndoStack *history, QObject *parent = nullptr);

    QUndoStack *history() const { return m_history; }

    // The scenario's file; empty while it has none.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path);
    // The file's name without its extension, or «без названия».
    QString displayName() const;
    static QString displayName(const QString &path);

    bool isModified() const;
    // The slots are what the file holds (just saved or opened).
    void markSaved();
    // The slots differ from the file and no undo leads back to it (a scenario brought back from
    // a recovery copy).
    void markUnsaved();

signals:
    void fileNameChanged(const QString &path);
    void modifiedChanged(bool modified);
    // A step of the history was done, undone or redone: the slots changed.
    void changed();

private:
    QUndoStack *m_history;
    QString m_fileName;
};
