#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

class QObject;

// What a screen reader finds under a window, read through Qt's accessibility interfaces as an
// assistive technology reads them.
struct AccessibleElement
{
    QString path;  // the object names (or roles) from the root down, for messages
    QAccessible::Role role;
    QString name;
    QString description;
    QPointer<QObject> object;
};

// Every element under root that is on screen and that a teacher can reach or act on: buttons,
// fields, lists, sliders, boxes, tabs and menu items; the rows of lists are left out.
QList<AccessibleElement> interactiveElements(QObject *root);

// The rows of the list (items of a list view) as the screen reader reads them.
QList<AccessibleElement> listRows(QObject *list);

// A name a person can hear: it holds a letter that is not a glyph of an icon font (the
// private-use areas of Unicode).
bool isReadableName(const QString &name);

// "path (role): name" of each element whose name is not readable.
QStringList unnamed(const QList<AccessibleElement> &elements);
