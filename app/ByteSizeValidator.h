#pragma once

#include <QValidator>

// Lets the size field take what the size parser reads ("50M", "1.5G", "650 MB") and text on
// its way there; a keystroke or paste that no further typing could make a size is refused.
class TByteSizeValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
