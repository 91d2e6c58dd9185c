#pragma once

#include <QStringList>

// Each command takes the words after its name and returns the process exit code.
int runCollectionCommand(const QStringList &args);
int runScnsCommand(const QStringList &args);
// The two scns commands that work beside the scenario file: pack and check.
int runScnsPackCommand(const QStringList &args);
int runScnsCheckCommand(const QStringList &args);
int runMorphCommand(const QStringList &args);
int runRemoteCommand(const QStringList &args);
