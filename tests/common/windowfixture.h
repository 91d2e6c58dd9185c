#pragma once

#include <QSignalSpy>

#include "library/collectionbrowser.h"

// Collections open in the background; window tests wait for the one being opened to arrive.
inline bool waitUntilLoaded(CollectionBrowser *browser, int timeoutMs = 30000)
{
    if (!browser->isLoading())
        return true;
    QSignalSpy loaded(browser, &CollectionBrowser::loaded);
    return loaded.wait(timeoutMs);
}
