/*
 * Resolves the Designer form's objects by object name into the four pane structs through one
 * table. Each row is made by an entry template from a pointer to a struct member, or to one place
 * of an array member. A row carries the object name, the class the object must have, its pane,
 * whether it must be checkable, and a function that stores the found object into that member.
 * resolve walks the table once and fills each row whose object exists under root with the right
 * class. It gathers the other rows into one warning and the caller's list.
 */
#include "common/formwidgets.h"

#include <type_traits>

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "common/commonlog.h"

namespace {

// These overloads are picked by a null pointer of the pane type. A template that knows only the
// struct type can then reach the matching member of FormWidgets without naming it.
WindowForm &part(FormWidgets &form, WindowForm *)
{
    return form.window;
}
LibraryForm &part(FormWidgets &form, LibraryForm *)
{
    return form.library;
}
PlayerForm &part(FormWidgets &form, PlayerForm *)
{
    return form.player;
}
ScenarioForm &part(FormWidgets &form, ScenarioForm *)
{
    return form.scenario;
}

// The same dispatch yields the pane tag each row stores, evaluated at compile time.
constexpr FormEntry::Pane paneOf(WindowForm *)
{
    return FormEntry::Window;
}
constexpr FormEntry::Pane paneOf(LibraryForm *)
{
    return FormEntry::Library;
}
constexpr FormEntry::Pane paneOf(PlayerForm *)
{
    return FormEntry::Player;
}
constexpr FormEntry::Pane paneOf(ScenarioForm *)
{
    return FormEntry::Scenario;
}

// Splits a pointer-to-member type into the struct that owns it and the member's type. Only the
// member-pointer specialisation is defined, so any other template argument fails to compile.
template <typename> struct Member;
template <typename P, typename M> struct Member<M P::*>
{
    using Pane = P;
    using Type = M;
};

// A row for a field of a pane's struct: entry<&LibraryForm::stack>("mediaStackedWidget").
template <auto field>
FormEntry entry(const char *name, FormEntry::Checkable checkable = FormEntry::NotAButton)
{
    using Pane = typename Member<decltype(field)>::Pane;
    using T = std::remove_pointer_t<typename Member<decltype(field)>::Type>;
    // The row's type is the static meta-object of the member's pointee class. resolve compares it
    // by inheritance, so an object of a subclass is accepted as well.
    return {name, &T::staticMetaObject, paneOf(static_cast<Pane *>(nullptr)), checkable,
            [](FormWidgets &form, QObject *object) {
                // The lambda captures nothing, so it converts to the plain function pointer put;
                // the field lives in the template argument, not in state. The static_cast is sound
                // only because resolve has already checked the meta-object.
                part(form, static_cast<Pane *>(nullptr)).*field = static_cast<T *>(object);
            }};
}

// A row for one place of an array field: entry<&PlayerForm::play, 1>("playButton_2").
template <auto field, int index>
FormEntry entry(const char *name, FormEntry::Checkable checkable = FormEntry::NotAButton)
{
    using Pane = typename Member<decltype(field)>::Pane;
    using Array = typename Member<decltype(field)>::Type;
    // An index beyond the array stops the build. For example, index 2 for the two-place
    // PlayerForm::play is rejected at compile time rather than writing past the array.
    static_assert(index < int(std::extent_v<Array>), "no such place in the field");
    using T = std::remove_pointer_t<std::remove_extent_t<Array>>;
    return {name, &T::staticMetaObject, paneOf(static_cast<Pane *>(nullptr)), checkable,
            [](FormWidgets &form, QObject *object) {
                (part(form, static_cast<Pane *>(nullptr)).*field)[index] = static_cast<T *>(object);
            }};
}

// Short names keep each row on one line. Rows that pass neither keep the default NotAButton, as
// labels, layouts, sliders, docks and menus do.
constexpr auto No = FormEntry::No;
constexpr auto Yes = FormEntry::Yes;

} // namespace

const std::vector<FormEntry> &formTable()
{
    // A function-local static, so the table is built on the first call and every later call
    // returns the same vector. Its row order is also the order in which absent names are reported.
    static const std::vector<FormEntry> table{
        entry<&WindowForm::mediaDock>("mediaDockWidget"),
        entry<&WindowForm::playerDock>("playerDockWidget"),
        entry<&WindowForm::scenarioDock>("scenseDockWidget"),
        entry<&WindowForm::helpDock>("helpDocWidget"),
        entry<&WindowForm::theme, 0>("action_20", Yes),
        entry<&WindowForm::theme, 1>("actionswichColor", Yes),
        entry<&WindowForm::defaultDocs>("action_26", No),
        entry<&WindowForm::showMedia>("action_21", Yes),
        entry<&WindowForm::showScenario>("action_22", Yes),
        entry<&WindowForm::showPlayer>("action_23", Yes),
        entry<&WindowForm::support>("supportEmail_action", No),
        entry<&WindowForm::close>("closeAppAction", No),
        entry<&WindowForm::unusedActions, 0>("actionaddContent_6", No),
        entry<&WindowForm::unusedActions, 1>("action_18", No),
        entry<&WindowForm::unusedButton>("CCButton", No),
        entry<&WindowForm::unusedLabel>("scnsNameLabel"),
        entry<&WindowForm::rightRows, 0>("horizontalLayout_9"),
        entry<&WindowForm::rightRows, 1>("horizontalLayout_7"),

        entry<&LibraryForm::stack>("mediaStackedWidget"),
        entry<&LibraryForm::collectionTitle>("PrjName_Title"),
        entry<&LibraryForm::sectionName>("labRazdelName"),
        entry<&LibraryForm::itemCount>("labItmCount"),
        entry<&LibraryForm::searchBox>("SearchLayout"),
        entry<&LibraryForm::searchEdit>("lineEdit"),
        entry<&LibraryForm::searchButton>("pbSearch", No),
        entry<&LibraryForm::collectionMenu>("menu_4"),
        entry<&LibraryForm::info>("actionInfo", No),
        entry<&LibraryForm::infoButton>("action_16", No),
        entry<&LibraryForm::sections, 0>("pbVideo", Yes),
        entry<&LibraryForm::sections, 1>("pbAudio", Yes),
        entry<&LibraryForm::sections, 2>("pbImg", Yes),
        entry<&LibraryForm::sections, 3>("pbFilms", Yes),
        entry<&LibraryForm::sections, 4>("pbTitles", Yes),
        entry<&LibraryForm::sections, 5>("pbQuest", Yes),
        entry<&LibraryForm::sections, 6>("pbMediaHtml", Yes),
        entry<&LibraryForm::sections, 7>("pbDBList", Yes),
        entry<&LibraryForm::sections, 8>("pbSeries", Yes),

        entry<&PlayerForm::stack>("playerStackedWidget"),
        entry<&PlayerForm::videoView>("PlayerGraphicsView"),
        entry<&PlayerForm::controls>("playerControl"),
        entry<&PlayerForm::controls2>("titlePlayerWidget_2"),
        entry<&PlayerForm::controlsToggle>("btnPlayerCtrlVis", Yes),
        entry<&PlayerForm::title>("labPlayTitle"),
        entry<&PlayerForm::times, 0>("label_time"),
        entry<&PlayerForm::times, 1>("label_time_2"),
        entry<&PlayerForm::times, 2>("label_time_3"),
        entry<&PlayerForm::play, 0>("playButton", No),
        entry<&PlayerForm::play, 1>("playButton_2", No),
        entry<&PlayerForm::stop, 0>("stopButton", No),
        entry<&PlayerForm::stop, 1>("stopButton_2", No),
        entry<&PlayerForm::mute, 0>("muteButton", No),
        entry<&PlayerForm::mute, 1>("muteButton_2", No),
        entry<&PlayerForm::sliders, 0>("positionSlider"),
        entry<&PlayerForm::sliders, 1>("positionSlider_2"),
        entry<&PlayerForm::fullScreen, 0>("btnFullScreen", No),
        entry<&PlayerForm::fullScreen, 1>("btnFullScreen_2", No),
        entry<&PlayerForm::secondScreen, 0>("btnFull2Screen", No),
        entry<&PlayerForm::secondScreen, 1>("btnFull2Screen_2", No),
        entry<&PlayerForm::showQuiz, 0>("tbShowQuiz", Yes),
        entry<&PlayerForm::showQuiz, 1>("tbShowQuiz_2", Yes),
        entry<&PlayerForm::checkQuiz, 0>("tbCheckQuiz", Yes),
        entry<&PlayerForm::checkQuiz, 1>("tbCheckQuiz_2", Yes),

        entry<&ScenarioForm::grid>("verticalLayout_5"),
        entry<&ScenarioForm::hiddenLabel>("labelHidenScns"),
        entry<&ScenarioForm::showHidden>("tbViewHiden", Yes),
        entry<&ScenarioForm::hide>("tbHiden", No),
        entry<&ScenarioForm::remove>("tbDelScns", No),
        entry<&ScenarioForm::clear>("tbClearScns", No),
        entry<&ScenarioForm::reload>("tbReloadScns", No),
        entry<&ScenarioForm::next, 0>("nextScnButton", No),
        entry<&ScenarioForm::prev, 0>("prevScnButton", No),
        entry<&ScenarioForm::playScenario, 0>("tbPlayScns", Yes),
        // The player's control panel lends the scenario pane its stepping buttons.
        entry<&ScenarioForm::next, 1>("nextScnButton_2", No),
        entry<&ScenarioForm::prev, 1>("prevScnButton_2", No),
        entry<&ScenarioForm::playScenario, 1>("tbPlayScns_2", Yes),
        entry<&ScenarioForm::open, 0>("openScnsAction", No),
        entry<&ScenarioForm::open, 1>("actionOpen", No),
        entry<&ScenarioForm::save, 0>("saveScnAction", No),
        entry<&ScenarioForm::save, 1>("actionSave", No),
        entry<&ScenarioForm::saveAs, 0>("saveAsScnAction", No),
        entry<&ScenarioForm::saveAs, 1>("actionsaveAs", No),
        entry<&ScenarioForm::newScenario, 0>("actionNewScn", No),
        entry<&ScenarioForm::newScenario, 1>("actionNew", No),
        entry<&ScenarioForm::pack>("collectScnAtion", No),
        entry<&ScenarioForm::clearAll>("clearScnsAction", No),
        entry<&ScenarioForm::add, 0>("addVideoAction", No),
        entry<&ScenarioForm::add, 1>("addSoundAction", No),
        entry<&ScenarioForm::add, 2>("addImageAction", No),
        entry<&ScenarioForm::add, 3>("addTextAction", No),
        entry<&ScenarioForm::add, 4>("addQuestionAction", No),
        entry<&ScenarioForm::addTwin, 0>("actionaddVideo", No),
        entry<&ScenarioForm::addTwin, 1>("actionaddAudio", No),
        entry<&ScenarioForm::addTwin, 2>("actionaddImages", No),
        entry<&ScenarioForm::addTwin, 3>("actionaddText", No),
        entry<&ScenarioForm::addTwin, 4>("actionaddQuestion", No),
    };
    return table;
}

FormWidgets FormWidgets::resolve(const QObject *root, QStringList *missing)
{
    // Every pointer starts null through the structs' default member initialisers, so a row that
    // fails leaves its member null.
    FormWidgets form;
    QStringList absent;
    for (const FormEntry &row : formTable()) {
        // findChild searches recursively under root and returns the first object it finds with
        // that name, whatever its class. An object of the wrong class under the name is therefore
        // reported as absent, not skipped in favour of another.
        QObject *object = root->findChild<QObject *>(QString::fromLatin1(row.name));
        // inherits accepts the row's class or any subclass. For example, a QToolButton named
        // "pbVideo" fills sections[0], while a QLabel of that name is listed as "pbVideo
        // (QAbstractButton)". resolve does not look at the checkable column.
        if (object && object->metaObject()->inherits(row.type))
            row.put(form, object);
        else
            absent << QString::fromLatin1(row.name) + QStringLiteral(" (") +
                          QLatin1String(row.type->className()) + QLatin1Char(')');
    }
    // All absent rows go into one diagnostic line instead of a line per row.
    if (!absent.isEmpty())
        qCWarning(lcCommon, "the form lacks %s", qUtf8Printable(absent.join(QStringLiteral(", "))));
    // The list is optional. The returned form is usable either way, with null where a row failed,
    // so callers must be ready for null members when the list is not empty.
    if (missing)
        *missing = absent;
    return form;
}
