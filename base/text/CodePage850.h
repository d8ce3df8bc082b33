#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Code page 850, the console page of Western Windows systems: ASCII, every Latin-1 letter and
// sign, and a few box-drawing characters. Nothing when `text` holds a character it lacks.
std::optional<QByteArray> ToCodePage850(const QString& text);
