#include "shell/remotecommands.h"

#include <optional>

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "common/formwidgets.h"
#include "library/sections.h"
#include "player/imagezoomview.h"
#include "player/playercontroller.h"
#include "player/playerpages.h"
#include "player/playerscreens.h"
#include "player/transport.h"
#include "quiz/quizpage.h"
#include "shell/mainui.h"
#include "shell/panecontroller.h"

namespace {

RemoteReply said(const QString &text)
{
    return {text, false};
}

RemoteReply trueFalse(bool value)
{
    return said(value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Shows a hidden pane or hides a shown one through its handler; replies whether it shows now.
RemoteReply togglePane(MainUi &ui, QDockWidget *dock, void (MainUi::*showhide)(bool))
{
    (ui.*showhide)(!dock->isVisible());
    return trueFalse(dock->isVisible());
}

// Replies the section's count and title as its header shows them.
RemoteReply showSection(MainUi &ui, int section)
{
    ui.chngmedia(section);
    const QLabel *count = ui.form().library.itemCount;
    const QLabel *title = ui.form().library.sectionName;
    return said(count->text() + QStringLiteral(": ") + title->text());
}

// Clicks the button as the presenter would; replies whether it is checked afterwards.
RemoteReply click(QAbstractButton *toggle)
{
    toggle->click();
    return trueFalse(toggle->isChecked());
}

// A step through the scenario replies the slot it presented, or "None".
RemoteReply stepped(const std::optional<QString> &slot)
{
    return said(slot.value_or(QStringLiteral("None")));
}

// Clicks a quiz toggle when the page has what it acts on, whether or not the panels holding the
// toggle are on screen: the presenter may have hidden them with F5 and still reveal the answers.
RemoteReply quizToggle(QAbstractButton *button, bool available)
{
    if (!available)
        return said(QStringLiteral("Hiden"));
    return click(button);
}

ImageZoomView &picture(MainUi &ui)
{
    return *ui.player()->pages()->imgsView;
}

// Who may ask for an action: the remote control and the keys, or the keys alone.
enum class Reach { Remote, KeysOnly };

struct Command
{
    const char *name;
    RemoteReply (*run)(MainUi &ui);
    Reach reach = Reach::Remote;
};

// The commands, compared exactly.
const Command commands[] = {
    {"play", [](MainUi &ui) { return said(ui.play()); }},
    {"stop", [](MainUi &ui) { return said(ui.stop()); }},
    {"next", [](MainUi &ui) { return stepped(ui.nextScnSlot()); }},
    // The form's own previous-slot button is the source, as if the presenter had pressed it.
    {"prev", [](MainUi &ui) { return stepped(ui.prevScnSlot(ui.form().scenario.prev[0])); }},
    {"mute",
     [](MainUi &ui) {
         ui.mutevolume();
         return trueFalse(ui.player()->transport()->player()->isMuted());
     }},
    {"player",
     [](MainUi &ui) { return togglePane(ui, ui.form().window.playerDock, &MainUi::showhidePlayer); }},
    {"media", [](MainUi &ui) { return togglePane(ui, ui.form().window.mediaDock, &MainUi::showhideMedia); }},
    {"scene",
     [](MainUi &ui) { return togglePane(ui, ui.form().window.scenarioDock, &MainUi::showhideScens); }},
    {"video", [](MainUi &ui) { return showSection(ui, Section::Video); }},
    {"audio", [](MainUi &ui) { return showSection(ui, Section::Audio); }},
    {"img", [](MainUi &ui) { return showSection(ui, Section::Images); }},
    {"film", [](MainUi &ui) { return showSection(ui, Section::Films); }},
    {"title", [](MainUi &ui) { return showSection(ui, Section::Titles); }},
    {"quiz", [](MainUi &ui) { return showSection(ui, Section::Questions); }},
    {"mHtml", [](MainUi &ui) { return showSection(ui, Section::Html); }},
    {"DBList", [](MainUi &ui) { return showSection(ui, Section::Collections); }},
    {"series", [](MainUi &ui) { return showSection(ui, Section::Series); }},
    {"showAnsw",
     [](MainUi &ui) {
         return quizToggle(ui.form().player.showQuiz[1], ui.player()->quiz()->canShowAnswers());
     }},
    {"playerCtrl", [](MainUi &ui) { return click(ui.form().player.controlsToggle); }},
    {"playScn", [](MainUi &ui) { return click(ui.form().scenario.playScenario[1]); }},
    {"checkQuiz",
     [](MainUi &ui) { return quizToggle(ui.form().player.checkQuiz[1], ui.player()->quiz()->canCheck()); }},
    // The button is not checkable: the pane itself tells whether the click put it full screen.
    {"fs",
     [](MainUi &ui) {
         ui.form().player.fullScreen[0]->click();
         return trueFalse(ui.player()->screens()->isPlayerFullScreen());
     }},
    // The view's own steps, so the remote stops at the same ceiling as the wheel.
    {"zoomIn",
     [](MainUi &ui) {
         picture(ui).zoomer(true);
         return said(QStringLiteral("zoom+"));
     }},
    {"zoomOut",
     [](MainUi &ui) {
         picture(ui).zoomer(false);
         return said(QStringLiteral("zoom-"));
     }},
    {"zoomRst",
     [](MainUi &ui) {
         picture(ui).resetZoomer();
         return said(QStringLiteral("zoom-reset"));
     }},
    // Remotes know the replies by these words, which have always said "dark" while the light
    // style sheet is in force.
    {"changeTh",
     [](MainUi &ui) {
         ui.themLD(!ui.lightTheme());
         return said(ui.lightTheme() ? QStringLiteral("dark") : QStringLiteral("light"));
     }},
    // The protocol has no command for it: a clicker's black-screen key reaches it on this machine.
    {"black",
     [](MainUi &ui) {
         ui.player()->setBlack(!ui.player()->isBlack());
         return trueFalse(ui.player()->isBlack());
     },
     Reach::KeysOnly},
    // Nobody may be at the computer to answer a question: the program ends at once, and unsaved
    // changes stay in the recovery copy. The reply still goes out before the server closes.
    {"exit",
     [](MainUi &ui) {
         ui.exitApp();
         return RemoteReply{QStringLiteral("server is down ok"), true};
     }},
};

const QLatin1String searchPrefix("search:");

const Command *find(const QString &name)
{
    for (const Command &entry : commands) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

RemoteReply runAction(MainUi &ui, const QString &name)
{
    const Command *entry = find(name);
    return entry ? entry->run(ui) : RemoteReply();
}

RemoteReply execRemoteCommand(MainUi &ui, const QString &command)
{
    if (const Command *entry = find(command))
        return entry->reach == Reach::Remote ? entry->run(ui) : RemoteReply();
    if (command.startsWith(searchPrefix)) {
        ui.form().library.searchEdit->setText(command.mid(searchPrefix.size()));
        return said(ui.lviewFilter());
    }
    return {};
}
