/*
 * Moves the list view's current row forward or back. ScnsRules decides where a step lands and
 * whether the landing slot is presented, and skipped decides which rows are passed over.
 * Presentation goes through the presenter callback, which may be unset.
 */
#include "scenario/scnsstepper.h"

#include <QListView>

#include "scenario/scnsrules.h"
#include "scenario/slotbuilder.h"
#include "store/itemroles.h"

ScnsStepper::ScnsStepper(QListView *view, std::function<bool()> playsScenario)
    : m_view(view)
    , m_playsScenario(std::move(playsScenario))
{
}

void ScnsStepper::present(const QModelIndex &slot, QObject *source) const
{
    // A placeholder stands for an item this machine does not have; there is nothing to present.
    if (m_present && slot.isValid() && !SlotBuilder::isPlaceholder(slot))
        m_present(slot, source);
}

// Hidden rows are always passed over. Rows whose available role equals 1 are passed over only
// while the scenario plays by itself.
bool ScnsStepper::skipped(int row) const
{
    if (m_view->isRowHidden(row))
        return true;
    if (!m_playsScenario || !m_playsScenario())
        return false;
    return m_view->model()->index(row, 0).data(Role::available).toInt() == 1;
}

std::optional<QString> ScnsStepper::next()
{
    // The view itself is the source for next; prev passes on the source it was given.
    return step(+1, m_view);
}

std::optional<QString> ScnsStepper::prev(QObject *source)
{
    return step(-1, source);
}

std::optional<QString> ScnsStepper::step(int direction, QObject *source)
{
    QAbstractItemModel *model = m_view->model();
    if (!model)
        return std::nullopt;
    // Starts from the current row; an invalid current index gives -1.
    const ScnsRules::Step step = ScnsRules::step(m_view->currentIndex().row(), model->rowCount(), direction,
                                                 [this](int row) { return skipped(row); });
    if (step.landing < 0)
        return std::nullopt;
    const QModelIndex landing = model->index(step.landing, 0);
    m_view->setCurrentIndex(landing);
    // The current row moves to the landing even when that slot is not presented.
    if (!step.presented)
        return std::nullopt;
    const QString text = landing.data(Qt::DisplayRole).toString();
    present(landing, source);
    return text;
}
