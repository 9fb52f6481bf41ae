#pragma once

#include <QString>

// Each scene builds a window in a given state, shows it and saves what it looks like as PNG
// files in the output folder. They return false when a file could not be written.
bool renderMainWindowScenes(const QString& outputFolder);
bool renderMinimalViewScenes(const QString& outputFolder);
bool renderIconSheet(const QString& outputFolder);
