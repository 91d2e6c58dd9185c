#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

#include "scenario/list/scnsrules.h"

class QStandardItem;
class QWidget;
class ScnsEditor;

// A question as the question editor shows it: the text and one row per answer.
struct QuestionForm
{
    QString question;
    QVector<ScnsRules::AnswerRow> rows;
};

// The dialogs that put content into slots: adding files, typed titles and home-made questions,
// adding local files by their extension, replacing a slot's content and renaming it. Each run is
// one change of the scenario (one undo step) and keeps the scenario busy until it is done.
class SlotDialogs : public QObject
{
    Q_OBJECT
public:
    // The scenario list's dialogs keep names and answers tidy; the window's menu takes them as
    // typed.
    enum class Flavour { List, Window };
    // Runs the question editor, prefilled (editing: a question of the scenario); nothing when it
    // was cancelled. The editor of home-made questions unless another is set.
    using QuestionAsker =
        std::function<std::optional<QuestionForm>(const QuestionForm &prefill, bool editing)>;

    SlotDialogs(ScnsEditor *editor, QWidget *window, std::function<quint32(quint32)> random,
                QObject *parent = nullptr);

    void setQuestionAsker(QuestionAsker asker) { m_askQuestion = std::move(asker); }
    // Opens a scenario file that arrives among added files (a drop); it replaces the scenario, so
    // it runs after the change under way.
    void setScenarioOpener(std::function<void(const QString &)> opener)
    {
        m_openScenario = std::move(opener);
    }

    // Kinds 1 video, 2 audio, 3 image (file dialogs), 4 title, 5 question.
    void addContent(int kind, Flavour flavour);
    // Local files by their extension, inserted at row (-1: at the end) as one step.
    void addFiles(const QStringList &paths, int row = -1);
    // Gives each slot new content by its kind; a cancelled dialog leaves it as it was.
    void editSlots(const QList<QPersistentModelIndex> &targets);
    void renameSlot(const QPersistentModelIndex &slot);
    // Renames without a dialog (a name edited in place).
    void renameSlotTo(const QPersistentModelIndex &slot, const QString &name);

private:
    void insertFiles(const QStringList &paths, int row);
    std::unique_ptr<QStandardItem> slotForFile(const QString &path);
    void addTitle(Flavour flavour);
    void addQuestion(Flavour flavour);
    void editSlot(const QPersistentModelIndex &slot);
    std::unique_ptr<QStandardItem> replacedFile(const QPersistentModelIndex &slot, int kind);
    std::unique_ptr<QStandardItem> replacedTitle(const QStandardItem *slot);
    std::unique_ptr<QStandardItem> replacedQuestion(const QStandardItem *slot);
    std::unique_ptr<QStandardItem> renamed(const QStandardItem *slot, const QString &name);
    QStringList chooseFiles(int kind);
    QStandardItem *itemAt(const QPersistentModelIndex &slot) const;

    ScnsEditor *m_editor;
    QWidget *m_window;
    std::function<quint32(quint32)> m_random;
    QuestionAsker m_askQuestion;
    std::function<void(const QString &)> m_openScenario;
};
