#pragma once

#include <QString>

// Where the program's data files and the collections installed for every user lie. Run where it
// was built, the program keeps its data files beside itself; installed, they lie in the data
// folder the build names, found relative to the executable (bin/ -> share/loventa), so an
// installation anywhere, or a package unpacked into a scratch folder, finds its own.
struct ProgramFolders
{
    // The form, the style sheets, the fonts, the dictionary, "dbs" and "mediahtml".
    QString data;
    // Collections a publisher's package installs for every user: "dbs" in the installed data
    // folder, searched beside the registered ones. Empty when the program runs where it was built.
    QString sharedCollections;
};

ProgramFolders programFolders(const QString &executableDir);
