#pragma once

#include <QObject>
#include <QString>

#include "scenario/file/scnspacker.h"

class QMainWindow;
class ScenarioDocument;
class ScnsFiles;
class ScnsPane;

// Packing the scenario in the window: the teacher's questions, a progress window for each file,
// the copy on a thread of its own so that the window keeps painting, and the final box. What is
// copied where, and what clearing moves to the trash, is ScnsPacker's, shared with loventa-tool.
//
// The slots in the window are never changed by packing: the packed scenario is written from
// their records, so answering No (or a packing that fails) leaves the scenario as it was,
// unsaved changes included. Packing never waits for lengths still being read.
class ScnsPacking : public QObject
{
    Q_OBJECT
public:
    ScnsPacking(QMainWindow *form, ScnsPane *pane, ScnsFiles *files, QObject *parent = nullptr);

    void collectScn();

    // Copies one file with its progress window shown; the window closed stops the copy.
    ScnsPacker::CopyResult copyShown(const QString &source, const QString &destination);

signals:
    // The progress window's bar was set (to 100 at the end of a copy).
    void copyProgress(int percent);

private:
    void refuse(const QString &text, const char *title = "Внимание!");
    // Files in the media folder that no slot names: true when packing may go on (they are in
    // the trash now, or stay where they were when the trash refused them, listed in kept).
    enum class Strays { Cleared, Elsewhere, Cancelled };
    Strays askAboutStrays(ScnsPacker &packer, QStringList &kept);
    void tellCancelled(const ScnsPacker &packer, int copied, const QStringList &trashed);

    QMainWindow *m_form;
    ScnsPane *m_pane;
    ScnsFiles *m_files;
    ScenarioDocument *m_document;
};
