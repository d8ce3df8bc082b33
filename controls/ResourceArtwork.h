#pragma once

#include <QImage>
#include <QString>

// A compiled-in image (":/images/...", ":/icons/...") in the format its file is known to have,
// read without asking Qt's image plugins: a named format alone still loads every plugin to learn
// whether one of them reads it, which cost the window's start four libraries. Null when it is
// missing or cannot be read.
QImage ReadArtwork(const QString& resource, const char* format);
