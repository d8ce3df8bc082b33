#pragma once

#include "controls/NotifyEvent.h"
#include "i18n/LanguageSet.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QShowEvent>

// What every skinned control adds to the Qt widget it is: a language set applied once the
// form has set its properties (or at the first show), and the hover and pressed flags its
// look is drawn from, with OnMouseEnter and OnMouseLeave.
template <class TQtBase> class TVXSkinnedControl : public TQtBase {
public:
    // Called by the form builder once the properties are set, else at the first show:
    // applies the language set.
    virtual void Loaded() {
        loaded_ = true;
        languageSet_.ApplyToOwner();
    }

    TLanguageSet& LanguageSet() { return languageSet_; }
    const TLanguageSet& LanguageSet() const { return languageSet_; }
    // Copies the other set's texts; the control keeps its own set.
    void SetLanguageSet(const TLanguageSet& other) {
        if (&other != &languageSet_)
            languageSet_.Assign(other);
    }

    // The mouse is over the control (some controls also count the keyboard focus).
    bool IsHot() const { return hot_; }
    // The left mouse button went down on the control and is not yet released.
    bool IsPressed() const { return pressed_; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    explicit TVXSkinnedControl(QWidget* owner)
        : TQtBase(owner), languageSet_([this](const TLanguageSet& set) { ApplyLanguageSet(set); }) {
    }

    // Shows the set's active caption and hint in whatever way suits the control.
    virtual void ApplyLanguageSet(const TLanguageSet& set) = 0;
    // Repaints what shows the hover and pressed looks.
    virtual void InvalidateLook() { this->update(); }
    // The hot flag changed; IsHot says to what.
    virtual void HotChanged() { InvalidateLook(); }

    void SetHot(bool hot) {
        hot_ = hot;
        HotChanged();
    }
    void SetPressed(bool pressed) {
        pressed_ = pressed;
        InvalidateLook();
    }

    void showEvent(QShowEvent* event) override {
        TQtBase::showEvent(event);
        if (!loaded_)
            Loaded();
    }
    void enterEvent(QEnterEvent* event) override {
        TQtBase::enterEvent(event);
        SetHot(true);
        RaiseNotifyEvent(OnMouseEnter, this);
    }
    void leaveEvent(QEvent* event) override {
        TQtBase::leaveEvent(event);
        SetHot(false);
        RaiseNotifyEvent(OnMouseLeave, this);
    }
    // Both flags change before Qt handles the event: a dialog opened by the click then never
    // sits over a control that still looks pressed.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            SetPressed(true);
        TQtBase::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            SetPressed(false);
        TQtBase::mouseReleaseEvent(event);
    }

private:
    bool loaded_ = false;
    bool hot_ = false;
    bool pressed_ = false;
    TLanguageSet languageSet_;
};
