#pragma once

#include <QtCore/qnamespace.h>

class QObject;

// The string id a control's caption or hint comes from, kept as the object's "Tag" property;
// 0 (or no property) means the control's texts are not the language's.
int TagOf(const QObject* object);
void SetTag(QObject* object, int stringId);

// A list entry's own string id, as item data in this role, for an entry whose text does not
// follow the list's Tag + its position.
constexpr int ItemTagRole = Qt::UserRole + 1;
