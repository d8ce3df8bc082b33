/*
 * Maps each reading of ReadByteSize to a validator state: complete text is accepted, text on its
 * way kept, the rest refused.
 */
#include "app/ByteSizeValidator.h"

#include "base/text/ByteSizeText.h"

QValidator::State TByteSizeValidator::validate(QString& input, int&) const {
    switch (ReadByteSize(input)) {
    case TByteSizeReading::Complete:
        return Acceptable;
    case TByteSizeReading::Incomplete:
        return Intermediate;
    case TByteSizeReading::Unreadable:
        break;
    }
    return Invalid;
}
