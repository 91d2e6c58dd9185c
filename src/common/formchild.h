#pragma once

#include <QObject>
#include <QString>

#include "common/commonlog.h"

// A named object of the Designer form. The form's contract is checked by its own test; a missing
// object here still gets one diagnostic line instead of a silent null.
template <typename T> T *formChild(const QObject *root, const QString &name)
{
    T *child = root->findChild<T *>(name);
    if (!child && root->objectName() == name)
        child = qobject_cast<T *>(const_cast<QObject *>(root));
    if (!child)
        qCWarning(lcCommon, "the form has no object \"%s\" of the expected type", qUtf8Printable(name));
    return child;
}
