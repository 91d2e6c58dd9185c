/*
 * Keeps the scenario's file name and derives the modified state from the undo stack's clean state,
 * passing the stack's signals on as document signals; saving and recovery only move the clean
 * mark.
 */
#include "scenario/list/scenariodocument.h"

#include <QFileInfo>
#include <QUndoStack>

ScenarioDocument::ScenarioDocument(QUndoStack *history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{
    connect(m_history, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
    connect(m_history, &QUndoStack::indexChanged, this, &ScenarioDocument::changed);
}

void ScenarioDocument::setFileName(const QString &path)
{
    // An unchanged path emits nothing, so observers hear only real changes.
    if (path == m_fileName)
        return;
    m_fileName = path;
    emit fileNameChanged(path);
}

QString ScenarioDocument::displayName() const
{
    return displayName(m_fileName);
}

QString ScenarioDocument::displayName(const QString &path)
{
    // An empty path gives the untitled name; otherwise only the last extension is dropped, e.g.
    // lesson.v1.scn gives lesson.v1.
    return path.isEmpty() ? QString::fromUtf8("без названия") : QFileInfo(path).completeBaseName();
}

bool ScenarioDocument::isModified() const
{
    return !m_history->isClean();
}

void ScenarioDocument::markSaved()
{
    m_history->setClean();
}

void ScenarioDocument::markUnsaved()
{
    m_history->resetClean();
}
