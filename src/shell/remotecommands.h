#pragma once

#include <QString>

#include "remote/remotereply.h"

class MainUi;

// Carries out one remote-control command on the GUI thread and builds its reply. Every command
// runs the handler that the form's action, button or shortcut for it runs, so the remote has no
// behaviour of its own. A text that is no command changes nothing and gets an empty reply.
RemoteReply execRemoteCommand(MainUi &ui, const QString &command);

// Carries out an action of the same table as the presenter's keys ask for it: the remote's
// commands and the actions that only keys reach ("black": the stage goes black or comes back).
// An unknown name changes nothing and gives an empty reply.
RemoteReply runAction(MainUi &ui, const QString &name);
