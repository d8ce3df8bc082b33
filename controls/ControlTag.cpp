/*
 * Stores a string id in an object's dynamic "Tag" property and reads it back.
 */
#include "controls/ControlTag.h"

#include <QObject>
#include <QVariant>

int TagOf(const QObject* object) {
    // A null object, or one without the property, gives 0.
    return object ? object->property("Tag").toInt() : 0;
}

void SetTag(QObject* object, int stringId) {
    object->setProperty("Tag", stringId);
}
