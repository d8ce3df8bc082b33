#pragma once

class QWidget;

// The windows place their controls at fixed positions, as drawn; these adapt such a layout.

// Every position across, and the width of every control that does not size itself (check
// boxes, radio buttons) or show a glyph, times `scale`.
void WidenLayout(QWidget* parent, double scale);

// Mirrors the layout for right-to-left reading: each control's distance from the left edge
// becomes its distance from the right edge. Doing it twice restores the layout.
void MirrorLayout(QWidget* parent);

// Sets the application's reading order from the current language: right to left for Arabic
// and Persian. Message boxes, hints and the windows made afterwards follow it.
void ApplyReadingOrder();
