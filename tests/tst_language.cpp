/*
 * Checks the built-in language packs and how one is chosen and loaded. The pack texts come from
 * LanguagePackData by number and are parsed here into id-to-text maps, against which each pack's
 * format, its completeness as a translation and the accelerator letters of each window are
 * checked. LoadLanguage fills the table read by LangText and CurrentLanguage; when the number
 * asked for is no pack, the choice falls to the keyboard's locale, which UseKeyboard replaces. An
 * external file at LanguageFile() adds number 1300, and cleanup removes it and resets the keyboard
 * source after every test.
 */
#include "base/process/ProcessValues.h"
#include "i18n/Language.h"
#include "i18n/LanguageSet.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {
// Every built-in pack number; the loops run in this order, so in loadsEachPackIntoTheTable pack
// 900 is loaded just before 1000.
const int kLanguages[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// Keeps each CRLF line with an '=' that is not its first character; the text is everything after
// the first '=', further '=' included. A key that is not a number turns into 0 through toInt, and
// that 0 would then show in the key comparisons below.
QMap<int, QString> PackEntries(int number) {
    QMap<int, QString> entries;
    const QString text = QString::fromUtf8(LanguagePackData(number));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            entries.insert(line.left(eq).toInt(), line.mid(eq + 1));
    }
    return entries;
}

// The accelerator letter of a control's text: the character after a single "&" ("&&" is an
// ampersand), case-folded; empty when there is none.
QString AcceleratorOf(const QString& text) {
    // "S&tart" gives "t", and "Fish && Chips" gives nothing, since both '&' of the pair are passed
    // over.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return QString(text[i + 1]).toCaseFolded();
        // Steps past the second '&' of a pair: in "&&&x", i=0 starts a pair, i moves to 1 and then
        // to 2, and the single '&' there gives "x".
        ++i;
    }
    return {};
}

void UseKeyboard(QLocale::Language language) {
    // The keyboard's locale then comes from the test, not from the machine running it.
    SetKeyboardLocaleSource([language] { return QLocale(language); });
}
} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Runs after every test function, so a language file written by one test never gives 1300
        // to the next.
        QFile::remove(LanguageFile());
        SetKeyboardLocaleSource({});
    }

    void packFormat() {
        for (int number : kLanguages) {
            const QByteArray data = LanguagePackData(number);
            QVERIFY2(!data.isEmpty(), qPrintable(QString::number(number)));
            // Packs 200 and 400 are stored without a byte-order mark; every other pack starts with
            // one.
            const bool bom = number != 200 && number != 400;
            // The first line, after any byte-order mark, is empty.
            QVERIFY2(data.startsWith(bom ? "\xEF\xBB\xBF\r\n" : "\r\n"),
                     qPrintable(QString::number(number)));
            QVERIFY(!data.startsWith(bom ? "\r\n" : "\xEF\xBB\xBF"));
            // Equal counts mean every CR is followed by an LF and no LF stands alone: one bare
            // "\n" would make the LF count exceed the CR count.
            QCOMPARE(data.count('\r'), data.count('\n'));
            QCOMPARE(data.count('\r'), data.count("\r\n"));
            // Invalid bytes decode to replacement characters and so encode back to different
            // bytes.
            QVERIFY(QString::fromUtf8(data.mid(bom ? 3 : 0)).toUtf8() ==
                    data.mid(bom ? 3 : 0)); // valid UTF-8
        }
    }

    // Every pack defines every English id, keeps each placeholder ("%s", "%1", "%2") and one
    // accelerator where English has one, and is a translation rather than a copy.
    void packsTranslateEveryId() {
        // English, pack 200, is the reference: 94 ids.
        const QMap<int, QString> english = PackEntries(200);
        QCOMPARE(english.size(), 94);
        for (int number : kLanguages) {
            const QMap<int, QString> pack = PackEntries(number);
            QList<int> expectedIds = english.keys();
            // Pack 900 alone has an extra id, 166, that English lacks.
            if (number == 900)
                expectedIds.append(166);
            std::sort(expectedIds.begin(), expectedIds.end());
            QCOMPARE(pack.keys(), expectedIds);
            int sameAsEnglish = 0;
            for (auto it = english.begin(); it != english.end(); ++it) {
                const QString& text = pack[it.key()];
                const QString where = QStringLiteral("pack %1 id %2").arg(number).arg(it.key());
                QVERIFY2(!text.isEmpty(), qPrintable(where));
                for (const char* placeholder : {"%s", "%1", "%2"})
                    QVERIFY2(text.count(QLatin1String(placeholder)) ==
                                 it->count(QLatin1String(placeholder)),
                             qPrintable(where));
                // Counting every '&' counts "&&" as two, so a pack cannot turn an escaped
                // ampersand into an accelerator or drop one.
                QVERIFY2(text.count(QLatin1Char('&')) == it->count(QLatin1Char('&')),
                         qPrintable(where));
                // Adds 1 for each text left identical to English.
                sameAsEnglish += text == *it;
            }
            // A translation may keep up to five English texts; English itself is skipped.
            if (number != 200)
                QVERIFY2(sameAsEnglish < 6,
                         qPrintable(QStringLiteral("pack %1 copies English").arg(number)));
        }
    }

    // Alt and a letter reaches one control of a window; a second control with the same letter
    // in that window is out of the keyboard's reach.
    void acceleratorsDifferWithinEachWindow() {
        // Ids grouped by the window in which they show together; 104 and 105 each belong to two
        // groups.
        const QList<QList<int>> windows = {
            {101, 102, 121, 122, 125, 126, 127, 128, 161}, // main window
            {103, 104, 105, 111, 129, 162, 163, 164, 165}, // options dialog
            {105, 114},                                    // about dialog
            {106, 107, 123},                               // message boxes: Yes, No, Yes to all
            {104, 108, 110},                               // Abort, Retry, Ignore
        };
        for (int number : kLanguages) {
            const QMap<int, QString> pack = PackEntries(number);
            for (const QList<int>& window : windows) {
                // Each letter maps to the first id that used it, for the failure message.
                QMap<QString, int> owners;
                for (int id : window) {
                    const QString letter = AcceleratorOf(pack[id]);
                    // A text without an accelerator cannot clash.
                    if (letter.isEmpty())
                        continue;
                    QVERIFY2(!owners.contains(letter),
                             qPrintable(QStringLiteral("pack %1: %2 and %3 share Alt+%4")
                                            .arg(number)
                                            .arg(owners[letter])
                                            .arg(id)
                                            .arg(letter)));
                    owners.insert(letter, id);
                }
            }
        }
    }

    void loadsEachPackIntoTheTable() {
        LoadLanguage(200);
        QCOMPARE(CurrentLanguage(), 200);
        // The text comes back as stored, its '&' included.
        QCOMPARE(LangText(101), QStringLiteral("S&tart"));
        QCOMPARE(LangText(172), QStringLiteral("The file %s already exists."));
        QCOMPARE(LangText(166), QString()); // no English text for that id
        // 100 and 200 are pack numbers, not string ids, and have no text.
        QCOMPARE(LangText(100), QString());
        QCOMPARE(LangText(200), QString());
        LoadLanguage(900);
        // Pack 900 is the one that defines 166.
        QVERIFY(!LangText(166).isEmpty());
        LoadLanguage(100);
        // After pack 100, id 179 holds that pack's text, not the English one.
        QCOMPARE(LangText(179), PackEntries(100)[179]);
        QVERIFY(LangText(179) != QStringLiteral("Executed."));
        // Every id of every pack, and none left over from the pack loaded before.
        for (int number : kLanguages) {
            LoadLanguage(number);
            const QMap<int, QString> entries = PackEntries(number);
            // The whole id range is compared, absent ids as empty, so a text left over from the
            // pack before, such as 166 from 900 when 1000 loads, fails here.
            for (int id = FirstStringId; id <= LastStringId; ++id)
                QVERIFY2(LangText(id) == entries.value(id),
                         qPrintable(QStringLiteral("%1: %2").arg(number).arg(id)));
        }
    }

    void keyboardLayoutChoice_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("language");
        // Pairs of keyboard layout id and pack: 3 and 10 both give 500, 41 and 176 both give 1200,
        // and 0 and 17 fall back to English, 200. German's id 7 (see localesMapToPrimaryIds) gives
        // 100.
        const QList<QPair<int, int>> table = {{7, 100},   {9, 200},    {12, 300},  {16, 400},
                                              {3, 500},   {10, 500},   {19, 600},  {1, 700},
                                              {8, 800},   {4, 900},    {22, 1000}, {42, 1100},
                                              {41, 1200}, {176, 1200}, {0, 200},   {17, 200}};
        for (const auto& [layout, language] : table)
            QTest::newRow(qPrintable(QString::number(layout))) << layout << language;
    }
    void keyboardLayoutChoice() {
        QFETCH(int, layout);
        QFETCH(int, language);
        QCOMPARE(LanguageForKeyboardLayout(layout), language);
    }

    void localesMapToPrimaryIds() {
        // Only the language counts, not the country: Austrian German is 7, Taiwan's Chinese 4.
        QCOMPARE(PrimaryLanguageIdOf(QLocale(QLocale::German, QLocale::Austria)), 7);
        QCOMPARE(PrimaryLanguageIdOf(QLocale(QLocale::Chinese, QLocale::Taiwan)), 4);
        QCOMPARE(PrimaryLanguageIdOf(QLocale(QLocale::Persian)), 41);
        QCOMPARE(PrimaryLanguageIdOf(QLocale(QLocale::Catalan)), 3);
        // Japanese gives 0, which keyboardLayoutChoice maps to English.
        QCOMPARE(PrimaryLanguageIdOf(QLocale(QLocale::Japanese)), 0);
    }

    void unknownNumbersChooseByKeyboard() {
        UseKeyboard(QLocale::German);
        // None of these is a built-in pack, and 1300 has no external file here, so each falls to
        // the German keyboard: id 7 and pack 100.
        for (int number : {0, 250, 1400, -100, 1300}) { // 1300 without the external file
            LoadLanguage(number);
            QCOMPARE(CurrentLanguage(), 100);
        }
        UseKeyboard(QLocale::Japanese);
        // A Japanese keyboard gives id 0, and so English.
        LoadLanguage(0);
        QCOMPARE(CurrentLanguage(), 200);
    }

    void externalLanguageFile() {
        // A name outside ASCII, to follow its bytes through the reader.
        const QByteArray name = QString::fromUtf8("Ελληνικά+").toUtf8();
        WriteTestFile(LanguageFile(), "[Language]\r\nName=" + name + "\r\n101=St&art\r\n179=" +
                                          QString::fromUtf8("Fertig ✓").toUtf8() + "\r\n");
        // The name holds one character per byte, so toLatin1 gives the UTF-8 bytes back; the texts
        // below, by contrast, are decoded as UTF-8.
        QCOMPARE(ExternalLanguageName().toLatin1(), name); // as read, bytes unchanged
        LoadLanguage(1300);
        QCOMPARE(CurrentLanguage(), 1300);
        QCOMPARE(LangText(101), QStringLiteral("St&art"));
        QCOMPARE(LangText(179), QString::fromUtf8("Fertig ✓"));
        QCOMPARE(LangText(175), QStringLiteral("???"));
        WriteTestFile(LanguageFile(), "[Other]\r\n");
        QCOMPARE(ExternalLanguageName(), QStringLiteral("???"));
        // Leaves English loaded once the external pack is done with.
        LoadLanguage(200);
    }

    void languageListNames() {
        QCOMPARE(BuiltInLanguageName(100), QStringLiteral("Deutsch"));
        QCOMPARE(BuiltInLanguageName(500), QString::fromUtf8("Español"));
        QCOMPARE(BuiltInLanguageName(1000), QString::fromUtf8("Português (Brasil)"));
        // 1300, the external language, has no built-in name.
        QCOMPARE(BuiltInLanguageName(1300), QString());
    }

    void languageSet() {
        QList<QByteArray> applied;
        TLanguageSet set(
            [&](const TLanguageSet& s) { applied << s.ActiveCaption() + "|" + s.ActiveHint(); });
        set.SetLang1Caption("Eins");
        set.SetLang1Hint("h1");
        set.SetLang2Caption("Zwei");
        set.SetLang2Hint("h2");
        QCOMPARE(set.Language(), 0);
        QVERIFY(applied.isEmpty()); // setting texts only stores them
        set.SetLanguage(2);
        set.SetLanguage(2); // same value: nothing new
        set.SetLanguage(1);
        set.SetLanguage(5); // no texts for other numbers
        // Two calls only: the second SetLanguage(2) changes nothing, and 5, which has no texts,
        // changes the number without a call.
        QCOMPARE(applied, (QList<QByteArray>{"Zwei|h2", "Eins|h1"}));
        TLanguageSet copy;
        // Assign copies the texts and the current number, 5 included.
        copy.Assign(set);
        QCOMPARE(copy.Lang2Caption(), QByteArray("Zwei"));
        QCOMPARE(copy.Language(), 5);
    }
};

TESSALOOM_TEST_MAIN(TestLanguage, QCoreApplication)
#include "tst_language.moc"
