#pragma once

#include <QString>

class TUserPort;

// The text of an uncaught error as shown to the user: a "." is appended when the last
// character's code is above that of ".".
QString DefaultErrorText(const QString& errorText);

// Shows an error that no operation caught: the text as above, the application's title as
// caption, error icon with OK. The program goes on afterwards.
void ShowDefaultError(TUserPort& port, const QString& errorText);
