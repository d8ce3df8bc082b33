#pragma once

class QWidget;

// Makes the skinned controls known to assistive technology (a screen reader on the desktop's
// accessibility bus) where Qt's own accessible interfaces do not describe them, and puts the
// keyboard focus cue on them (FocusCue.h). Once per application, before its windows are made;
// later calls do nothing. What changes:
// - a speed button is a push button named by its caption, or by its hint where the caption
//   is only a glyph or "..." ("Help", "Choose a directory");
// - an image with a click handler (the title bar's close and minimise buttons) is a push
//   button named by its hint; other images are pictures;
// - a label with a click handler ("More options", the maker's address) is a link;
// - the frame's title bar carries the window's title, its bottom bar is static text, and the
//   frame itself is a plain container (not a second window);
// - the arrow buttons of a spin edit are a spin button holding the edit's value;
// - a top-level plain widget (the main window, which draws its own frame) is a window.
// Everything else keeps Qt's interface: push buttons, check boxes and radio buttons named by
// their captions, edits and lists by their label or group box, progress bars with their value.
void InstallAccessibility();

// Tells assistive technology that the names and descriptions of `window` and of everything in
// it may have changed, as they do when the language changes. Costs nothing while no
// assistive technology listens.
void AnnounceNamesChanged(QWidget* window);
