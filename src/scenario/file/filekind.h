#pragma once

#include <QString>

// What a local file is to a scenario, chosen by the last three characters of its path,
// lower-cased (the last four for a scenario file). The table decides what a dropped file becomes;
// once a file is in a slot, the slot's kind says what it is.
enum class FileKind { None, Html, Image, Video, Audio, Text, Scenario };

FileKind fileKind(const QString &path);
