#pragma once

class QListView;

// What every library list shares: wide wrapped rows with thumbnails, drag out only, smooth
// scrolling, no frame.
void setUpLibraryList(QListView *view);
