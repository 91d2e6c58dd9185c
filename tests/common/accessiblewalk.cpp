/*
 * Walks Qt's accessibility tree the way a screen reader does and collects what it finds as
 * AccessibleElement records, each with a slash-joined path of labels. interactiveElements descends
 * from a root and keeps elements with an interactive role, stopping at invisible subtrees and at
 * lists, tables and trees. listRows reads a list's rows separately through a fresh interface.
 * isReadableName and unnamed then pick out elements a listener could not hear as words.
 */
#include "accessiblewalk.h"

#include <QAccessibleInterface>
#include <QStringList>

namespace {

// These are the roles counted as something a user can reach or act on. Every other role, such as
// static text or a group, is only passed through.
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Gives the path step for an element: its object name, else its accessible name, else its role
// number in angle brackets, in the form "<n>".
QString label(QAccessibleInterface *element)
{
    if (QObject *object = element->object(); object && !object->objectName().isEmpty())
        return object->objectName();
    const QString name = element->text(QAccessible::Name);
    return name.isEmpty() ? QStringLiteral("<%1>").arg(int(element->role())) : name;
}

AccessibleElement describe(QAccessibleInterface *element, const QString &path)
{
    return {path, element->role(), element->text(QAccessible::Name), element->text(QAccessible::Description),
            element->object()};
}

void walk(QAccessibleInterface *element, const QString &path, QList<AccessibleElement> &found, int depth)
{
    // A list's rows are read on their own (listRows); its own children stop here.
    if (!element || depth > 64)
        return;
    const QAccessible::State state = element->state();
    // An invisible element is dropped with everything under it, even children that report
    // themselves visible.
    if (state.invisible)
        return;
    const QAccessible::Role role = element->role();
    if (isInteractive(role))
        found << describe(element, path);
    // The container itself was already recorded above, when its role was interactive.
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree)
        return;
    const int count = element->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *child = element->child(i);
        if (child)
            walk(child, path + QLatin1Char('/') + label(child), found, depth + 1);
    }
}

} // namespace

QList<AccessibleElement> interactiveElements(QObject *root)
{
    QList<AccessibleElement> found;
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(root);
    walk(top, top ? label(top) : QString(), found, 0);
    return found;
}

QList<AccessibleElement> listRows(QObject *list)
{
    QList<AccessibleElement> rows;
    // Without a screen reader listening (offscreen) the view never tells its interface that its
    // model changed, and the interface keeps rows that are gone: a fresh one reads them as they are.
    if (!QAccessible::isActive()) {
        // Deleting the cached interface lets the query below build a new one.
        if (QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(list))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    if (!view)
        return rows;
    const int count = view->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *row = view->child(i);
        // Paths use the child index, so "list/2" is the view's third child.
        if (row && row->role() == QAccessible::ListItem)
            rows << describe(row, label(view) + QLatin1Char('/') + QString::number(i));
    }
    return rows;
}

bool isReadableName(const QString &name)
{
    const QVector<uint> points = name.toUcs4();
    for (uint point : points) {
        // Letters in the BMP private-use area or in planes 15 and 16 are icon glyphs, not speech.
        // An empty name, or one made only of digits and punctuation, is also unreadable.
        const bool privateUse = (point >= 0xE000 && point <= 0xF8FF) || point >= 0xF0000;
        if (!privateUse && QChar::isLetter(point))
            return true;
    }
    return false;
}

QStringList unnamed(const QList<AccessibleElement> &elements)
{
    QStringList found;
    for (const AccessibleElement &element : elements) {
        if (!isReadableName(element.name))
            found << QStringLiteral("%1 (%2): \"%3\"")
                         .arg(element.path)
                         .arg(int(element.role))
                         .arg(element.name);
    }
    return found;
}
