// Keyboard and screen-reader use of the program's windows: the accessible tree a screen reader
// walks, the Tab order, the mnemonics in every language, the focus cue, and a split done with
// keys alone.

#include "app/GuiUserPort.h"
#include "app/HelpFrm.h"
#include "app/MainFrm.h"
#include "app/OptionsFrm.h"
#include "app/ProgressForm.h"
#include "app/TessaloomApplication.h"
#include "app/about/AboutFrm.h"
#include "app/about/VXCredits.h"
#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/settings/VXRegFile.h"
#include "controls/FocusCue.h"
#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VXSpinEdit.h"
#include "controls/VxImage.h"
#include "controls/VxSpeed2Btn.h"
#include "controls/VxSpeedBtn.h"
#include "controls/VxXPForm.h"
#include "controls/WindowMsgBox.h"
#include "i18n/Language.h"
#include "tests/support/TestEnvironment.h"
#include "update/DownloadDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace {
using Role = QAccessible::Role;

// Every node of the tree under `root`, depth first.
QList<QAccessibleInterface*> Walk(QAccessibleInterface* root) {
    QList<QAccessibleInterface*> nodes;
    if (!root)
        return nodes;
    nodes << root;
    for (int i = 0; i < root->childCount(); ++i)
        nodes << Walk(root->child(i));
    return nodes;
}

QAccessibleInterface* Node(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString NameOf(QObject* object) {
    QAccessibleInterface* node = Node(object);
    return node ? node->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// What labels a control: on Linux a list is named by its current entry and labelled through
// a relation, as a screen reader expects.
QString LabelOf(QObject* object) {
    const auto labels = Node(object)->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

QString Describe(QAccessibleInterface* node) {
    QObject* object = node->object();
    return QStringLiteral("%1 \"%2\" (role 0x%3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
             node->text(QAccessible::Name))
        .arg(int(node->role()), 0, 16);
}

// The role a screen reader must hear for a control, by what the control is; nothing for the
// panels and pictures around them.
std::optional<Role> ExpectedRole(QObject* object) {
    if (auto* image = dynamic_cast<TVxImage*>(object))
        return image->OnClick ? Role::PushButton : Role::Graphic;
    if (auto* label = dynamic_cast<TVXLabel*>(object))
        return label->OnClick ? Role::Link : Role::StaticText;
    if (auto* bar = dynamic_cast<TXPTitle*>(object))
        return bar->BarAlign() == TXPTitle::TBarAlign::Top ? Role::TitleBar : Role::StaticText;
    if (dynamic_cast<TUpDown*>(object))
        return Role::SpinBox;
    if (dynamic_cast<TVXCreditsScroller*>(object))
        return Role::StaticText;
    if (qobject_cast<QCheckBox*>(object))
        return Role::CheckBox;
    if (qobject_cast<QRadioButton*>(object))
        return Role::RadioButton;
    if (qobject_cast<QPushButton*>(object) || qobject_cast<QToolButton*>(object))
        return Role::PushButton;
    if (qobject_cast<QComboBox*>(object))
        return Role::ComboBox;
    if (qobject_cast<QLineEdit*>(object))
        return Role::EditableText;
    if (qobject_cast<QProgressBar*>(object))
        return Role::ProgressBar;
    if (qobject_cast<QGroupBox*>(object))
        return Role::Grouping;
    if (qobject_cast<QMessageBox*>(object))
        return Role::AlertMessage;
    if (qobject_cast<QDialog*>(object))
        return Role::Dialog;
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow())
        return Role::Window;
    return std::nullopt;
}

bool IsInteractive(QAccessibleInterface* node) {
    switch (node->role()) {
    case Role::PushButton:
    case Role::CheckBox:
    case Role::RadioButton:
    case Role::ComboBox:
    case Role::EditableText:
    case Role::SpinBox:
    case Role::Link:
        return true;
    default:
        return node->state().focusable;
    }
}

// What a screen reader would get wrong in `window`: an interactive control without a name,
// a control with another role than it is, a control that takes the focus but is missing
// from the tree.
QStringList TreeProblems(QWidget* window) {
    QStringList problems;
    const QList<QAccessibleInterface*> nodes = Walk(Node(window));
    QSet<QObject*> present;
    for (QAccessibleInterface* node : nodes) {
        present.insert(node->object());
        if (node->state().invisible)
            continue;
        if (IsInteractive(node) && node->text(QAccessible::Name).trimmed().isEmpty())
            problems << QStringLiteral("no name: ") + Describe(node);
        if (const auto role = ExpectedRole(node->object()); role && *role != node->role())
            problems << QStringLiteral("role should be 0x%1: ").arg(int(*role), 0, 16) +
                            Describe(node);
    }
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) &&
            !present.contains(widget))
            problems << QStringLiteral("focusable but not in the tree: ") +
                            QString::fromLatin1(widget->metaObject()->className());
    return problems;
}

std::unique_ptr<TMainForm> NewMainForm(const QStringList& arguments = {}) {
    auto form = std::make_unique<TMainForm>(arguments);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("The main window never became active");
    // The start-up message runs once the event loop turns.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return form;
}

// Runs `inspect` on the next modal window as soon as it shows and has the focus (a slow build
// shows it a moment before the focus moves in), then lets the caller's modal loop go on;
// `inspect` closes the window (or leaves it to keys it sends).
void WhenModalShows(std::function<void(QWidget*)> inspect) {
    auto* timer = new QTimer(qApp);
    auto poll = [timer, inspect, shown = QElapsedTimer()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!shown.isValid())
            shown.start();
        if (!modal->isActiveWindow() && shown.elapsed() < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        inspect(modal);
    };
    QObject::connect(timer, &QTimer::timeout, timer, poll);
    timer->start(5);
}

// Back to `window` once a dialog over it has closed, as the window manager does.
void Reactivate(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s never became active again", window->metaObject()->className());
}

// A key press on the control with the focus. A key beyond ASCII (a Greek or Arabic letter)
// comes with its text, as a keyboard of that language sends it.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (key > 0x7F && key <= 0xFFFF)
        QTest::sendKeyEvent(QTest::Click, target, key, QString(QChar(char16_t(key))).toLower(),
                            modifiers);
    else
        QTest::keyClick(target, key, modifiers);
}

// The key of a caption's mnemonic as the keyboard reports it: the letter after "&", in upper
// case.
Qt::Key MnemonicKey(const QString& caption) {
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return Qt::Key(caption.at(at + 1).toUpper().unicode());
}

// Fails the test with every problem TreeProblems finds in `window`.
#define VERIFY_TREE(window)                                                                        \
    do {                                                                                           \
        const QStringList problems = TreeProblems(window);                                         \
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));                \
    } while (false)

QString Plain(StringId id) {
    return PlainText(id);
}

// The language the windows open in: stored, as the language list stores it.
void UseLanguage(int language) {
    WriteIntegerSetting(SettingName::Language, language);
    LoadLanguage(language);
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetThemesActive(false);
        // Links must never start a browser here.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "OpenUrl");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    void init() {
        QFile::remove(RegKeyFile(SettingsKey));
        LoadLanguage(200);
    }

    void windowsInTwoLanguages_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        for (const char* window : {"main", "options", "about", "progress", "message", "download"})
            for (int language : {200, 100})
                QTest::addRow("%s %s", window, language == 200 ? "English" : "Deutsch")
                    << QString::fromLatin1(window) << language;
    }
    // Every window, as a screen reader walks it: no interactive control without a name or with
    // the wrong role, and the names in the window's language.
    void windowsInTwoLanguages() {
        QFETCH(QString, window);
        QFETCH(int, language);
        UseLanguage(language);
        auto main = NewMainForm();
        QCOMPARE(CurrentLanguage(), language);
        if (window == "main") {
            VERIFY_TREE(main.get());
            QCOMPARE(NameOf(main->HelpBtn), Plain(StringId::Help));
            QCOMPARE(NameOf(main->InfoBtn), Plain(StringId::About));
            QCOMPARE(NameOf(main->OpenBtn), Plain(StringId::ChooseFile));
            QCOMPARE(NameOf(main->SaveBtn), Plain(StringId::ChooseDirectory));
            QCOMPARE(NameOf(main->CloseBtn), Plain(StringId::Exit));
            QCOMPARE(NameOf(main->MiniBtn), Plain(StringId::Minimize));
            QCOMPARE(NameOf(main->OptionsLabel), Plain(StringId::MoreOptions));
            QCOMPARE(NameOf(main->StartBtn), Plain(StringId::Start));
            QCOMPARE(NameOf(main->VxXPForm->TitleBar()), main->windowTitle());
            QCOMPARE(NameOf(main.get()), main->windowTitle());
            QCOMPARE(Node(main->MediaComboBox)->text(QAccessible::Value),
                     LangText(StringId::FirstMediaPreset));
            QCOMPARE(LabelOf(main->MediaComboBox).trimmed(), LangText(StringId::PieceSizeInBytes));
            QVERIFY(NameOf(main->MediaSizeEdit).contains(LangText(StringId::PieceSizeInBytes)));
        } else if (window == "options") {
            TOptionsForm options(main.get());
            options.CashEdit->SetValue(256);
            options.show();
            VERIFY_TREE(&options);
            QCOMPARE(NameOf(options.CashEdit), LangText(StringId::CacheSize));
            QCOMPARE(NameOf(options.PraefEdit), LangText(StringId::FillCharacter));
            QCOMPARE(LabelOf(options.StyleComboBox), LangText(StringId::StyleColor));
            QCOMPARE(LabelOf(options.BackComboBox), LangText(StringId::BackgroundColor));
            QCOMPARE(Node(options.StyleComboBox)->text(QAccessible::Value), QStringLiteral("1"));
            QCOMPARE(NameOf(options.OpenBtn), Plain(StringId::ChooseDirectory));
            QAccessibleInterface* spin = Node(options.CashEdit->UpDown());
            QCOMPARE(spin->text(QAccessible::Name), LangText(StringId::CacheSize));
            QCOMPARE(spin->valueInterface()->currentValue().toInt(), 256);
            QCOMPARE(spin->valueInterface()->maximumValue().toInt(), 1024);
            spin->valueInterface()->setCurrentValue(5000);
            QCOMPARE(options.CashEdit->Value(), 1024);
        } else if (window == "about") {
            TAboutForm about(main.get());
            about.setWindowTitle(Plain(StringId::About));
            about.show();
            VERIFY_TREE(&about);
            QCOMPARE(NameOf(about.CloseBtn), Plain(StringId::Ok));
            QCOMPARE(NameOf(about.WwwLabel2), TAboutForm::MakerAddressText());
            const QString credits = NameOf(about.CreditsScroller);
            QVERIFY(credits.startsWith(QStringLiteral("Special thanks to\n")));
            QVERIFY(credits.contains(QStringLiteral("for the Persian translation")));
            QVERIFY(!credits.contains(QStringLiteral("* * *")));
        } else if (window == "progress") {
            TGuiUserPort port(main.get());
            auto progress =
                port.OpenProgress(QStringLiteral("movie.avi"), LangText(StringId::Abort));
            progress->SetPercent(42, QStringLiteral("42%"));
            auto* form = main->findChild<TProgressForm*>();
            QVERIFY(form);
            VERIFY_TREE(form);
            QCOMPARE(NameOf(form), QStringLiteral("movie.avi"));
            QCOMPARE(NameOf(form->AbortButton()), Plain(StringId::Abort));
            QAccessibleInterface* bar = Node(form->findChild<QProgressBar*>());
            QCOMPARE(bar->valueInterface()->currentValue().toInt(), 42);
        } else if (window == "message") {
            QStringList problems;
            WhenModalShows([&](QWidget* box) {
                problems = TreeProblems(box);
                if (NameOf(box) != LangText(StringId::ChecksumCaption))
                    problems << QStringLiteral("message box named ") + NameOf(box);
                static_cast<QMessageBox*>(box)->done(QMessageBox::No);
            });
            MsgBox(main.get(), LangText(StringId::InvalidChecksum),
                   LangText(StringId::ChecksumCaption), MsgFlags::QuestionYesNo);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        } else if (window == "download") {
            // The dialog deletes itself when it closes.
            auto* download = new TDownloadDialog(LangText(StringId::CheckForNewVersion),
                                                 LangText(StringId::PleaseWait), main.get());
            download->show();
            download->SetProgress(512, 1024);
            VERIFY_TREE(download);
            QAccessibleInterface* bar = Node(download->Bar());
            QCOMPARE(bar->valueInterface()->currentValue().toInt(), 512);
            QCOMPARE(bar->valueInterface()->maximumValue().toInt(), 1024);
            download->CloseDialog();
        }
    }

    // The language list switches the names at once, as a user picks with the arrow keys.
    void namesFollowTheLanguageList() {
        auto form = NewMainForm();
        QCOMPARE(NameOf(form->HelpBtn), QStringLiteral("Help"));
        form->LangComboBox->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Up); // English is entry 1, German entry 0
        QCOMPARE(CurrentLanguage(), 100);
        QCOMPARE(NameOf(form->HelpBtn), QStringLiteral("Hilfe"));
        QCOMPARE(NameOf(form->MiniBtn), QStringLiteral("Minimieren"));
        QCOMPARE(NameOf(form->SaveBtn), QStringLiteral("Verzeichnis auswählen"));
        QCOMPARE(NameOf(form->RdBtnSplit), QStringLiteral("Teilen"));
        QCOMPARE(Node(form->LangComboBox)->text(QAccessible::Value), QStringLiteral("Deutsch"));
    }

    // States a screen reader reports: checked, disabled in join mode, read-only.
    void states() {
        WriteFlagSetting(SettingName::Check, true);
        auto form = NewMainForm();
        QVERIFY(Node(form->CheckChkBx)->state().checked);
        QVERIFY(!Node(form->BatchChkBx)->state().checked);
        QVERIFY(Node(form->RdBtnSplit)->state().checked);
        QVERIFY(Node(form->FileSizeEdit)->state().readOnly);
        QVERIFY(!Node(form->CheckChkBx)->state().disabled);
        form->RdBtnJoin->click();
        QVERIFY(Node(form->RdBtnJoin)->state().checked);
        QVERIFY(Node(form->CheckChkBx)->state().disabled);
        QVERIFY(Node(form->MediaComboBox)->state().disabled);
    }

    // The screen reader's "press" does what a click does.
    void pressActions() {
        auto form = NewMainForm();
        bool minimised = false;
        form->MiniBtn->OnClick = [&](QObject*) { minimised = true; };
        QAccessibleInterface* mini = Node(form->MiniBtn);
        QVERIFY(mini->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        mini->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(minimised);

        bool optionsShown = false;
        WhenModalShows([&](QWidget* dialog) {
            optionsShown = qobject_cast<TOptionsForm*>(dialog) != nullptr;
            static_cast<QDialog*>(dialog)->reject();
        });
        Node(form->OptionsLabel)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(optionsShown);
    }

    // Tab visits every control in reading order, the title bar's buttons last; the radio pair
    // is one stop (at the checked one) whose other member the arrows reach.
    void tabOrderOfTheMainWindow() {
        auto form = NewMainForm();
        TMainForm& f = *form;
        const QList<QWidget*> order = {
            f.RdBtnSplit,    f.LangComboBox, f.MediaComboBox, f.MediaSizeEdit, f.BatchChkBx,
            f.NewDirChkBx,   f.ToAChkBx,     f.CheckChkBx,    f.OptionsLabel,  f.FileSizeEdit,
            f.FileCountEdit, f.OpenBtn,      f.SaveBtn,       f.StartBtn,      f.HelpBtn,
            f.InfoBtn,       f.Close2Btn,    f.MiniBtn,       f.CloseBtn};
        QCOMPARE(QApplication::focusWidget(), f.RdBtnSplit);
        QList<QWidget*> visited;
        for (int i = 0; i < order.size(); ++i) {
            visited << QApplication::focusWidget();
            Key(Qt::Key_Tab);
        }
        QCOMPARE(visited, order);
        QCOMPARE(QApplication::focusWidget(), f.RdBtnSplit); // round again
        // Start stays the default button after the focus passed over it.
        QVERIFY(f.StartBtn->isDefault());
        QVERIFY(Node(f.StartBtn)->state().defaultButton);
        Key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.CloseBtn);
        Key(Qt::Key_Tab);

        // Nothing a screen reader counts as interactive is left out.
        for (QAccessibleInterface* node : Walk(Node(&f))) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (!widget || widget == &f || !IsInteractive(node) || node->state().invisible ||
                !widget->isEnabled())
                continue;
            QVERIFY2(visited.contains(widget) || widget == f.RdBtnJoin, qPrintable(Describe(node)));
        }
        Key(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), f.RdBtnJoin);
        QVERIFY(f.RdBtnJoin->isChecked());
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.LangComboBox);
        Key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.RdBtnJoin);

        // Join mode: the split's controls are disabled and skipped.
        QList<QWidget*> joinOrder;
        for (int i = 0; i < 11; ++i) {
            joinOrder << QApplication::focusWidget();
            Key(Qt::Key_Tab);
        }
        QCOMPARE(joinOrder, (QList<QWidget*>{f.RdBtnJoin, f.LangComboBox, f.OptionsLabel, f.OpenBtn,
                                             f.SaveBtn, f.StartBtn, f.HelpBtn, f.InfoBtn,
                                             f.Close2Btn, f.MiniBtn, f.CloseBtn}));
    }

    // The mouse never gives a speed button the focus: its look stays what it always was.
    void speedButtonsTakeNoFocusFromTheMouse() {
        auto form = NewMainForm();
        form->StartBtn->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(form->HelpBtn, Qt::LeftButton);
        QCOMPARE(form->focusWidget(), form->StartBtn);
        // The click did press the button: the help window came up.
        QVERIFY(THelpForm::Current());
        delete THelpForm::Current();
    }

    void mnemonicsInEveryLanguage_data() {
        QTest::addColumn<int>("language");
        for (int language = 100; language <= 1200; language += 100)
            QTest::addRow("%d", language) << language;
    }
    // In every language each caption's "&" key is unique in its window and reaches its control.
    void mnemonicsInEveryLanguage() {
        QFETCH(int, language);
        UseLanguage(language);
        auto form = NewMainForm();
        QCOMPARE(CurrentLanguage(), language);
        TOptionsForm options(form.get());
        TAboutForm about(form.get());
        options.show();
        about.show();
        for (QWidget* window : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(&options),
                                static_cast<QWidget*>(&about)}) {
            QMap<Qt::Key, QString> keys;
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->window() != window || !button->text().contains(QLatin1Char('&')))
                    continue;
                QCOMPARE(button->shortcut(), QKeySequence::mnemonic(button->text()));
                const Qt::Key key = MnemonicKey(button->text());
                QVERIFY2(!keys.contains(key),
                         qPrintable(keys.value(key) + " and " + button->text()));
                keys.insert(key, button->text());
            }
        }
        options.hide();
        about.hide();

        // Alt and the letter, as the keyboard of the language sends it, toggle the options,
        // also from within an edit.
        Reactivate(form.get());
        for (QAbstractButton* toggle : {static_cast<QAbstractButton*>(form->BatchChkBx),
                                        static_cast<QAbstractButton*>(form->CheckChkBx),
                                        static_cast<QAbstractButton*>(form->NewDirChkBx),
                                        static_cast<QAbstractButton*>(form->RdBtnJoin)}) {
            const bool was = toggle->isChecked();
            form->MediaSizeEdit->setFocus(Qt::TabFocusReason);
            Key(MnemonicKey(toggle->text()), Qt::AltModifier);
            // A mnemonic clicks as the mouse does, the button shown down for a moment first.
            QTRY_VERIFY2(toggle->isChecked() != was, qPrintable(toggle->text()));
            QCOMPARE(QApplication::focusWidget(), toggle);
        }
        QVERIFY(form->RdBtnJoin->isChecked());
        QCOMPARE(ReadFlagSetting(SettingName::Check), form->CheckChkBx->isChecked());
    }

    // The ring shows on every skinned control the keyboard reaches, and goes at a click.
    void focusCue() {
        auto form = NewMainForm();
        form->RdBtnSplit->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Backtab);
        for (int i = 0; i < 19; ++i) {
            QWidget* focused = QApplication::focusWidget();
            auto* cue = focused->parentWidget()->findChild<TFocusCue*>();
            QVERIFY2(cue && cue->isVisible() && cue->widget() == focused,
                     qPrintable(QString::fromLatin1(focused->metaObject()->className())));
            Key(Qt::Key_Tab);
        }

        while (QApplication::focusWidget() != form->HelpBtn)
            Key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QRect ring = form->HelpBtn->geometry().adjusted(-1, -1, 1, 1);
        const QImage panel = form->MainPanel->grab().toImage();
        const QRgb a = panel.pixel(ring.left() + 4, ring.top());
        const QRgb b = panel.pixel(ring.left() + 5, ring.top());
        QVERIFY((a == qRgb(0, 0, 0) && b == qRgb(255, 255, 255)) ||
                (a == qRgb(255, 255, 255) && b == qRgb(0, 0, 0)));
        QCOMPARE(panel.pixel(ring.right(), ring.bottom() - 3) ^
                     panel.pixel(ring.right(), ring.bottom() - 4),
                 qRgb(255, 255, 255) ^ qRgb(0, 0, 0));

        QTest::mouseClick(form->MediaSizeEdit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form->MediaSizeEdit);
        auto* cue = form->findChild<TFocusCue*>();
        QVERIFY(!cue || !cue->isVisible());
    }

    // Return presses the default button, or the focused one; Escape closes the dialogs as
    // their Cancel or Abort does; the about dialog opens with OK in the focus.
    void returnAndEscape() {
        auto form = NewMainForm();
        int starts = 0;
        connect(form->StartBtn, &QAbstractButton::clicked, this, [&] { ++starts; });
        WhenModalShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
        form->BatchChkBx->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Return); // no source: the start asks for one, which Escape declines
        QCOMPARE(starts, 1);
        Reactivate(form.get());

        // Return on a focused button presses that one, not Start.
        bool aboutShown = false;
        WhenModalShows([&](QWidget* about) {
            aboutShown = dynamic_cast<TAboutForm*>(about) != nullptr;
            QCOMPARE(QApplication::focusWidget(), static_cast<TAboutForm*>(about)->CloseBtn);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        form->InfoBtn->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Return);
        QVERIFY(aboutShown);
        QCOMPARE(starts, 1);
        Reactivate(form.get());

        // The options opened from the link with Return: Escape keeps nothing of what changed.
        WhenModalShows([](QWidget* dialog) {
            auto* options = static_cast<TOptionsForm*>(dialog);
            QCOMPARE(QApplication::focusWidget(), options->UseTempPathChkBx);
            options->CashEdit->SetValue(512);
            QTest::keyClick(options->CashEdit, Qt::Key_Escape);
        });
        form->OptionsLabel->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Return);
        QVERIFY(!TOptionsForm::Current());
        QCOMPARE(ReadBufferSizeSetting(), DefaultBufferSizeKB);
        Reactivate(form.get());
        // ... and Return in a field stores through OK.
        WhenModalShows([](QWidget* dialog) {
            auto* options = static_cast<TOptionsForm*>(dialog);
            options->CashEdit->setFocus(Qt::TabFocusReason);
            Key(Qt::Key_Up);
            QTest::keyClick(options->CashEdit, Qt::Key_Return);
        });
        Key(Qt::Key_Return);
        QCOMPARE(ReadBufferSizeSetting(), DefaultBufferSizeKB + 1);

        TProgressForm progress(QStringLiteral("piece"), LangText(StringId::Abort), form.get());
        progress.show();
        QTest::keyClick(&progress, Qt::Key_Escape);
        QVERIFY(!progress.IsAlive());
    }

    // A whole split with keys alone: the piece size from the list and the field, the options
    // by their Alt keys, Return to start and Return to confirm "Executed.".
    void splitWithTheKeyboardAlone() {
        const QString dir = TestEnvironment().NewFolder();
        const QByteArray data = RandomBytes(2500, 7);
        WriteTestFile(dir + "notes.txt", data);
        WriteFlagSetting(SettingName::UseStandartTempPath, false);
        auto form = NewMainForm({dir + "notes.txt"});
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->MediaComboBox);
        for (int i = 0; i < 5; ++i)
            Key(Qt::Key_Down);
        QCOMPARE(form->MediaComboBox->currentIndex(), 5); // "User defined 1"
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->MediaSizeEdit);
        QTest::keyClicks(form->MediaSizeEdit, QStringLiteral("1000"));
        QCOMPARE(form->FileCountEdit->text(), QStringLiteral("3"));
        Key(Qt::Key_O, Qt::AltModifier); // Compare checksum
        QTRY_VERIFY(form->CheckChkBx->isChecked());
        Key(Qt::Key_B, Qt::AltModifier); // Create batch-file
        QTRY_VERIFY(form->BatchChkBx->isChecked());
        QString message;
        WhenModalShows([&](QWidget* box) {
            message = static_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        Key(Qt::Key_Return);
        QCOMPARE(message, LangText(StringId::Executed));
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::Done));
        QByteArray joined;
        for (const char* piece : {"notestxt.1__", "notestxt.2__", "notestxt.3__"})
            joined += ReadTestFile(dir + piece);
        QCOMPARE(joined, data);
        QVERIFY(QFileInfo::exists(dir + "notestxt.qvx"));
        QVERIFY(QFileInfo::exists(dir + "notestxt.bat"));
    }

public slots:
    void OpenUrl(const QUrl& url) { opened_ << url; }

private:
    QList<QUrl> opened_;
};

TESSALOOM_TEST_MAIN(TestAccessibility, TTessaloomApplication)
#include "tst_accessibility.moc"
