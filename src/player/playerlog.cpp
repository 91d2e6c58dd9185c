/*
 * Defines the player's logging category under the name loventa.player.
 */
#include "player/playerlog.h"

Q_LOGGING_CATEGORY(lcPlayer, "loventa.player")
