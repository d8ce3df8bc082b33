/*
 * Reads one embedded image with its format fixed, so no plugin is asked.
 */
#include "controls/ResourceArtwork.h"

#include <QImageReader>

QImage ReadArtwork(const QString& resource, const char* format) {
    QImageReader reader(resource, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
