/*
 * Walks the scenario list's rows for next and previous and calls the presenter with the slot it
 * lands on. The row search itself is ScnsRules::step, and pass supplies its skip test. step also
 * moves the view's current index and reports passed-over placeholders and missing files. upcoming
 * runs the same search without any of these side effects.
 */
#include "scenario/list/scnsstepper.h"

#include <QListView>

#include "scenario/list/scnsrules.h"
#include "scenario/media/slotbuilder.h"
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

ScnsStepper::Pass ScnsStepper::pass(int row) const
{
    if (m_view->isRowHidden(row))
        return Pass::Hidden;
    const QModelIndex slot = m_view->model()->index(row, 0);
    if (SlotBuilder::isPlaceholder(slot))
        return Pass::Placeholder;
    // By hand a slot whose file is missing is presented, and the presenter asked for another.
    if (m_playsScenario && m_playsScenario() && slot.data(Role::available).toInt() == 1)
        return Pass::Missing;
    return Pass::Present;
}

int ScnsStepper::upcoming(int from, int direction) const
{
    const QAbstractItemModel *model = m_view->model();
    if (!model)
        return -1;
    const ScnsRules::Step step = ScnsRules::step(from, model->rowCount(), direction,
                                                 [this](int row) { return pass(row) != Pass::Present; });
    return step.presented ? step.landing : -1;
}

std::optional<QString> ScnsStepper::next()
{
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
    const int current = m_view->currentIndex().row();
    QList<int> passedOver;
    const ScnsRules::Step step =
        ScnsRules::step(current, model->rowCount(), direction, [this, &passedOver](int row) {
            const Pass why = pass(row);
            // Hidden rows are skipped silently; only placeholders and missing files are reported.
            // For example, from row 1 forward with row 2 hidden and row 3 a placeholder, landing
            // is 4 and passedOver is [3].
            if (why == Pass::Placeholder || why == Pass::Missing)
                passedOver << row;
            return why != Pass::Present;
        });
    if (step.landing < 0)
        return std::nullopt;
    if (!passedOver.isEmpty() && m_passedOver)
        m_passedOver(passedOver);
    const QModelIndex landing = model->index(step.landing, 0);
    // The current index moves even when nothing is presented, then to the last row looked at.
    m_view->setCurrentIndex(landing);
    if (!step.presented)
        return std::nullopt;
    // The text is read before the presenter runs.
    const QString text = landing.data(Qt::DisplayRole).toString();
    present(landing, source);
    return text;
}
