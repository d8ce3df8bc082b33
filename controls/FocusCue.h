#pragma once

#include <QFocusFrame>

// The keyboard focus made visible on the skinned controls, whose own looks show it faintly
// (a navy caption, a lighter border) or not at all: a dotted ring of alternating black and
// white pixels, so that it shows on any background, one pixel outside the focused control.
// Like the classic keyboard cues it appears once the keyboard moves the focus (Tab, the
// arrows, an Alt mnemonic) and goes at the next mouse click, so that windows used with the
// mouse look as they always did. Controls that a Qt style chosen by the user draws show that
// style's own focus and get no ring.
//
// A focus frame, so that assistive technology never sees the ring as a control.
class TFocusCue : public QFocusFrame {
    Q_OBJECT

public:
    explicit TFocusCue(QWidget* parent = nullptr);
    ~TFocusCue() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Puts the cue on whichever skinned control has the focus, for the whole application, from
// now on. Once per application; later calls do nothing.
void InstallFocusCue();
