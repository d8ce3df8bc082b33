#pragma once

class QObject;

// The string id a control's caption or hint comes from, kept as the object's "Tag" property;
// 0 (or no property) means the control's texts are not the language's.
int TagOf(const QObject* object);
void SetTag(QObject* object, int stringId);
