#pragma once

#include <QString>

class QModelIndex;
class QVariant;

// What a screen reader says for an item of the library or a slot of the scenario, where the list
// paints a glyph, a colour and a dimmed card: its kind in words, its title as plain text, its
// length in words and what keeps it from being shown.
namespace SpokenItem {

// What the list knows of a row besides its record.
struct Extra
{
    bool hidden = false;  // hidden in the scenario
    bool onStage = false; // what the player shows now
    bool keptOnly = false; // a slot kept only as its record, which this computer cannot show
};

// "Видеофрагмент", "Титр" …; a file or typed slot of kind 1 or 2 is "Видео" or "Звук". Empty for
// no kind.
QString kindWord(int kind, bool fromCollection);
// "1 час 2 минуты 5 секунд" for a length text such as "1:02:05"; empty for none or zero.
QString duration(const QVariant &dtime);
// "Видеофрагмент «Белка», 3 секунды, файл не найден".
QString text(const QModelIndex &index, const Extra &extra = {});

} // namespace SpokenItem
