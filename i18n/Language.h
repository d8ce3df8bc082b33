#pragma once

#include "i18n/StringId.h"

#include <QLocale>
#include <QString>
#include <functional>

// Language numbers: 100 times the position in the language list. 100..1200 are the built-in
// packs, 1300 the external language file beside the program.
constexpr int ExternalLanguageNumber = 1300;
constexpr int FirstStringId = 101;
constexpr int LastStringId = 199;

// Makes `number` the current language and fills the string table. A number that names no
// language, and 1300 without the external file, choose by keyboard layout.
void LoadLanguage(int number);
int CurrentLanguage();
// Whether the current language is written right to left (Arabic, Persian).
bool CurrentLanguageIsRightToLeft();

// The text of `id` (101..199) in the current language; empty outside that range.
QString LangText(int id);
QString LangText(StringId id);
// The text of `id` without its accelerator mark, as a caption: "&Split" -> "Split".
QString PlainText(StringId id);

// The name that the external language file gives itself, as read ("???" when it has none).
QString ExternalLanguageName();

// The list entry of a built-in language number ("Deutsch" for 100).
QString BuiltInLanguageName(int number);

// The raw bytes of a built-in pack, empty for a number without one.
QByteArray LanguagePackData(int number);

// The language number that a keyboard layout (classic primary language id) chooses.
int LanguageForKeyboardLayout(int layoutId);
// The classic primary language id of a locale's language (de -> 7, en -> 9, ...), 0 if none.
int PrimaryLanguageIdOf(const QLocale& locale);
// Where the keyboard layout's locale comes from. The GUI sets the input method's locale;
// without a source the system locale is used.
void SetKeyboardLocaleSource(std::function<QLocale()> source);
int KeyboardLayoutId();

// The text of `id` with its first "%s" replaced by `argument`.
QString LangFormat(StringId id, const QString& argument);
