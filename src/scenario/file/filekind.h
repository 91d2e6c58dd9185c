#pragma once

#include <QString>

// What a local file is to a scenario, chosen by the last three characters of its path,
// lower-cased (the last four for a scenario file). The same table decides what a dropped file
// becomes and which files packing carries along.
enum class FileKind { None, Html, Image, Video, Audio, Text, Scenario };

FileKind fileKind(const QString &path);

// Video, audio and image files: what a scenario's file slots play.
bool isMediaFile(const QString &path);
