#pragma once

class QWidget;

// Writes the current language's texts into `window` and every control it holds, by the string
// id in each one's Tag: the window's title; hints of images and speed buttons (without "&");
// captions of push buttons, labels, check boxes and radio buttons; group box titles with a
// space on each side; the items of combo boxes, id Tag + i for item i, keeping the selection.
// Fonts, reading order and layout stay as they are. Assistive technology is told that the
// names may have changed.
void ApplyLanguage(QWidget* window);
