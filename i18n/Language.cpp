/*
 * Keeps one process-wide language state: the current language number, a table of 99 texts indexed
 * by id minus 101, and an optional source for the keyboard locale. LoadLanguage chooses a number
 * and fills the table, either from a built-in pack in the Qt resources or from the external file.
 * It falls back to the keyboard layout's choice when the number names no language. LangText,
 * PlainText and LangFormat read only that table, so they return empty texts until LoadLanguage has
 * run. SetKeyboardLocaleSource has to be called before LoadLanguage to affect the fallback.
 */
#include "i18n/Language.h"

#include "base/text/TextLines.h"

#include "base/process/ProcessValues.h"
#include "base/settings/VXIniFile.h"
#include "base/text/RemoveChars.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <array>

namespace {
// 199 - 101 + 1 = 99 slots, one for each id.
constexpr int kSlotCount = LastStringId - FirstStringId + 1;

struct TLanguageState {
    int current = 0;
    std::array<QString, kSlotCount> table;
    std::function<QLocale()> keyboardLocale;
};

TLanguageState& State() {
    static TLanguageState state;
    return state;
}

// One pass over the pack: every program start loads a language, even one that prints nothing
// translated, and searching the lines once per id cost more than the rest of a short join.
void FillFromPack(const QByteArray& pack, std::array<QString, kSlotCount>& table) {
    // The table is cleared first, so an id that has no line in the pack reads as empty. `found`
    // marks ids already taken, so a later duplicate line is skipped.
    std::array<bool, kSlotCount> found{};
    table.fill(QString());
    for (const QByteArray& line : SplitTextLines(pack)) {
        const qsizetype eq = line.indexOf('=');
        // Every valid id has three digits, so its key needs at least three characters before '='.
        // A line without '=' gives -1 and is skipped too.
        if (eq < 3)
            continue;
        const QByteArrayView key(line.constData(), eq);
        bool ok = false;
        const int id = key.toInt(&ok);
        // Only the id's own spelling names it ("0101" or "+101" do not), and the first line wins.
        if (!ok || id < FirstStringId || id > LastStringId || found[id - FirstStringId] ||
            key != QByteArray::number(id))
            continue;
        found[id - FirstStringId] = true;
        // The value is everything after the first '=', so "105=a=b" gives "a=b".
        table[id - FirstStringId] =
            QString::fromUtf8(line.constData() + eq + 1, line.size() - eq - 1);
    }
}

void FillFromExternalFile(std::array<QString, kSlotCount>& table) {
    for (int id = FirstStringId; id <= LastStringId; ++id) {
        const QString raw = IniReadString(QStringLiteral("Language"), QString::number(id),
                                          QStringLiteral("???"), LanguageFile());
        // Each character of `raw` is taken as one byte, and those bytes are decoded as UTF-8.
        table[id - FirstStringId] = QString::fromUtf8(raw.toLatin1());
    }
}

bool IsLanguageNumber(int number) {
    // Accepts the multiples of 100 from 100 to 1300, so the external number counts; 0 and 250 do
    // not.
    return number >= 100 && number <= ExternalLanguageNumber && number % 100 == 0;
}
} // namespace

// Layouts without a case, including the 0 that PrimaryLanguageIdOf gives for unknown languages,
// choose 200.
int LanguageForKeyboardLayout(int layoutId) {
    switch (layoutId) {
    case 7:
        return 100;
    case 12:
        return 300;
    case 16:
        return 400;
    case 3:
    case 10:
        return 500;
    case 19:
        return 600;
    case 1:
        return 700;
    case 8:
        return 800;
    case 4:
        return 900;
    case 22:
        return 1000;
    case 42:
        return 1100;
    case 41:
    case 176:
        return 1200;
    default:
        return 200;
    }
}

int PrimaryLanguageIdOf(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Arabic:
        return 1;
    case QLocale::Catalan:
        return 3;
    case QLocale::Chinese:
        return 4;
    case QLocale::German:
        return 7;
    case QLocale::Greek:
        return 8;
    case QLocale::English:
        return 9;
    case QLocale::Spanish:
        return 10;
    case QLocale::French:
        return 12;
    case QLocale::Italian:
        return 16;
    case QLocale::Dutch:
        return 19;
    case QLocale::Portuguese:
        return 22;
    case QLocale::Persian:
        return 41;
    case QLocale::Vietnamese:
        return 42;
    default:
        return 0;
    }
}

void SetKeyboardLocaleSource(std::function<QLocale()> source) {
    State().keyboardLocale = std::move(source);
}

int KeyboardLayoutId() {
    const auto& source = State().keyboardLocale;
    // Example: a German locale gives 7, which LanguageForKeyboardLayout turns into 100.
    return PrimaryLanguageIdOf(source ? source() : QLocale::system());
}

QByteArray LanguagePackData(int number) {
    // 1300 is rejected here, so the external language never reads a resource. A missing resource
    // also yields empty bytes, which leave every slot empty.
    if (number < 100 || number > 1200 || number % 100 != 0)
        return {};
    QFile pack(QStringLiteral(":/i18n/packs/%1.lng").arg(number));
    return pack.open(QIODevice::ReadOnly) ? pack.readAll() : QByteArray();
}

void LoadLanguage(int number) {
    // Setting 0 sends a missing external file into the keyboard-layout fallback below.
    if (number == ExternalLanguageNumber && !QFileInfo(LanguageFile()).isFile())
        number = 0;
    TLanguageState& state = State();
    // Example: LoadLanguage(50) or LoadLanguage(0) on a German locale makes the current language
    // 100.
    state.current =
        IsLanguageNumber(number) ? number : LanguageForKeyboardLayout(KeyboardLayoutId());
    if (state.current == ExternalLanguageNumber)
        FillFromExternalFile(state.table);
    else
        FillFromPack(LanguagePackData(state.current), state.table);
}

int CurrentLanguage() {
    return State().current;
}

QString LangText(int id) {
    if (id < FirstStringId || id > LastStringId)
        return {};
    return State().table[id - FirstStringId];
}

QString ExternalLanguageName() {
    return IniReadString(QStringLiteral("Language"), QStringLiteral("Name"), QStringLiteral("???"),
                         LanguageFile());
}

QString BuiltInLanguageName(int number) {
    static const char* const names[] = {
        "Deutsch", "English", "Francais",       "Italiano",           "Español",    "Dutch",
        "Arabic",  "Greek",   "Chinese Tradt.", "Português (Brasil)", "Vietnamese", "Persian"};
    if (number < 100 || number > 1200 || number % 100 != 0)
        return {};
    // number / 100 - 1 picks the entry: 100 gives index 0 "Deutsch", 1200 gives 11 "Persian".
    return QString::fromUtf8(names[number / 100 - 1]);
}

bool CurrentLanguageIsRightToLeft() {
    return CurrentLanguage() == 700 || CurrentLanguage() == 1200;
}

QString LangText(StringId id) {
    return LangText(IdOf(id));
}

QString PlainText(StringId id) {
    return RemoveChars(LangText(id), QStringLiteral("&"));
}

QString LangFormat(StringId id, const QString& argument) {
    QString text = LangText(id);
    // Only the first "%s" is replaced; a text without one comes back unchanged.
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}
