#include "i18n/LanguageSet.h"

// Fields are copied directly rather than through SetLanguage, so the owner's callback is not
// called and apply_ stays this set's own.
void TLanguageSet::Assign(const TLanguageSet& other) {
    lang1Caption_ = other.lang1Caption_;
    lang2Caption_ = other.lang2Caption_;
    lang1Hint_ = other.lang1Hint_;
    lang2Hint_ = other.lang2Hint_;
    language_ = other.language_;
}

void TLanguageSet::SetLanguage(int language) {
    // Setting the same value again returns early, so the owner is not reapplied.
    if (language == language_)
        return;
    language_ = language;
    ApplyToOwner();
}

void TLanguageSet::ApplyToOwner() const {
    if (apply_ && IsActive())
        apply_(*this);
}

const QByteArray& TLanguageSet::ActiveCaption() const {
    // This shared empty value lets a reference be returned for any language other than 1 or 2.
    static const QByteArray none;
    return language_ == 1 ? lang1Caption_ : language_ == 2 ? lang2Caption_ : none;
}

const QByteArray& TLanguageSet::ActiveHint() const {
    static const QByteArray none;
    return language_ == 1 ? lang1Hint_ : language_ == 2 ? lang2Hint_ : none;
}
