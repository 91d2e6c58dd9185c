#pragma once

#include <QStandardItemModel>

// The scenario's slots, one library item record each.
class ScnsModelClass : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
};
