#pragma once

#include <functional>

class QObject;

// A control's plain notification (mouse entered, state changed by the user, ...): called with
// the control as sender; an unassigned event is skipped.
using TNotifyEvent = std::function<void(QObject* sender)>;

inline void RaiseNotifyEvent(const TNotifyEvent& event, QObject* sender) {
    if (event)
        event(sender);
}
