#pragma once

#include <QString>

// `text` with every occurrence of each character of `chars` removed ("&Split" -> "Split").
QString RemoveChars(const QString& text, const QString& chars);
