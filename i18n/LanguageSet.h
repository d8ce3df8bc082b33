#pragma once

#include <QByteArray>
#include <functional>

// A control's own pair of alternative texts: with Language 1 or 2 the control shows
// Lang1Caption/Lang1Hint or Lang2Caption/Lang2Hint. The texts are 8-bit (Windows-1252).
class TLanguageSet {
public:
    // Called with the set when Language changes to a new value; the owning control installs it
    // and applies the active texts to itself.
    using TApplyToOwner = std::function<void(const TLanguageSet&)>;

    explicit TLanguageSet(TApplyToOwner applyToOwner = {}) : apply_(std::move(applyToOwner)) {}

    // Copies the five published properties, not the owner.
    void Assign(const TLanguageSet& other);

    const QByteArray& Lang1Caption() const { return lang1Caption_; }
    const QByteArray& Lang2Caption() const { return lang2Caption_; }
    const QByteArray& Lang1Hint() const { return lang1Hint_; }
    const QByteArray& Lang2Hint() const { return lang2Hint_; }
    int Language() const { return language_; }

    void SetLang1Caption(const QByteArray& text) { lang1Caption_ = text; }
    void SetLang2Caption(const QByteArray& text) { lang2Caption_ = text; }
    void SetLang1Hint(const QByteArray& text) { lang1Hint_ = text; }
    void SetLang2Hint(const QByteArray& text) { lang2Hint_ = text; }
    void SetLanguage(int language);

    // The owner applies the set once after loading its form.
    void ApplyToOwner() const;

    // The texts in force: Language 1 or 2, nothing otherwise.
    bool IsActive() const { return language_ == 1 || language_ == 2; }
    const QByteArray& ActiveCaption() const;
    const QByteArray& ActiveHint() const;

private:
    TApplyToOwner apply_;
    QByteArray lang1Caption_, lang2Caption_, lang1Hint_, lang2Hint_;
    int language_ = 0;
};
