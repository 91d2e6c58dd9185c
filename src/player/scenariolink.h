#pragma once

class QPersistentModelIndex;

// What the player asks of the scenario: whether it plays slot after slot, to go on to the next
// slot, and to let the presenter choose another file for a slot whose file is missing.
class ScenarioLink
{
public:
    virtual ~ScenarioLink() = default;

    // The play-scenario toggle is on.
    virtual bool playsScenario() const = 0;
    // Presents the next visible slot.
    virtual void advance() = 0;
    // Asks for a new file for exactly this slot.
    virtual void replaceFile(const QPersistentModelIndex &slot) = 0;
};
