/*
 * Checks that language and colour changes reach the right windows and leave the rest alone. Before
 * each test init() builds fake services and then a set of windows on them, and cleanup() takes
 * them down in reverse, so no text or colour passes from one test to the next. The tests act as a
 * user would, clicking buttons and triggering menu actions, and then read the widgets back by
 * object name. The expected texts come mostly from InterfaceTextTable, with a few written out so
 * that the table itself is checked too.
 */
#include "app/QtTranslations.h"
#include "app/WindowSet.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "support/Fakes.h"
#include "texts/ApplyLanguage.h"

#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using texts::InterfaceTextTable;
using texts::Language;

// Makes Language known to Qt's type system, so that it can serve as a column of the test data.
Q_DECLARE_METATYPE(texts::Language)

namespace {

// Takes down the text now shown for each table row, in table order, so two equal lists mean that
// no interface text has changed.
QStringList allTexts()
{
    QStringList out;
    for (const auto &row : InterfaceTextTable)
        out << texts::currentText(row, languageTarget);
    return out;
}

// Gives null when the language window has no button of that name. The callers use the result at
// once, so the names must match the object names exactly.
QPushButton *languageButton(const char *name)
{
    return Form5->findChild<QPushButton *>(name);
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The services come first because the window set is built on them.
        m_services = std::make_unique<FakeServices>();
        m_windows = std::make_unique<WindowSet>(m_services->services);
    }

    void cleanup()
    {
        // The windows go while the services they were given still exist.
        m_windows.reset();
        m_services.reset();
    }

    // Qt's own texts (the colour chooser's, the buttons' of its boxes) come
    // in the user's first interface language alone, from the translations
    // at hand (the Windows zip carries Russian and German only): never in a
    // later language of the list, English falling back to German.
    void qtsOwnTextsFollowTheFirstInterfaceLanguageOnly_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("present"); // qtbase_<these>.qm
        QTest::addColumn<QString>("cancel"); // empty: Qt's own English
        QTest::newRow("English, then German") << QStringList { "en-US", "de-DE" } << QStringList { "de" } << "";
        QTest::newRow("Russian") << QStringList { "ru-RU" } << QStringList { "de", "ru" } << "Отмена";
        QTest::newRow("German, then English")
            << QStringList { "de-DE", "en-US" } << QStringList { "de", "ru" } << "Abbrechen";
        // There is no French file, and the German one must not step in although German is next in
        // the user's list: the text stays English.
        QTest::newRow("French, none at hand, then German")
            << QStringList { "fr-FR", "de-DE" } << QStringList { "de" } << "";
        QTest::newRow("none") << QStringList {} << QStringList { "de" } << "";
    }

    void qtsOwnTextsFollowTheFirstInterfaceLanguageOnly()
    {
        QFETCH(QStringList, languages);
        QFETCH(QStringList, present);
        QFETCH(QString, cancel);
        QTemporaryDir folder;
        for (const QString &language : present) {
            const QString name = "qtbase_" + language + ".qm";
            // The files are copied from Qt's own translations folder, so the test fails here if
            // they are not installed. The temporary folder then holds just the languages of the
            // row.
            QVERIFY(
                QFile::copy(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/" + name, folder.filePath(name)));
        }
        QTranslator translator;
        QCOMPARE(qttranslations::load(translator, languages, { folder.path() }), !cancel.isEmpty());
        // Without a loaded translation the translator returns a null string, which compares equal
        // to the empty text of the row.
        QCOMPARE(translator.translate("QPlatformTheme", "Cancel"), cancel);
    }

    // The starting texts live in the .ui files; they must agree with the
    // table's "at start" column, or with the Russian text where it is empty.
    void windowsStartWithTheTablesStartingTexts()
    {
        for (std::size_t i = 0; i < InterfaceTextTable.size(); ++i) {
            const auto &row = InterfaceTextTable[i];
            // A row without a starting text of its own falls back to the first language column,
            // the Russian one.
            const QString expected = QString::fromUtf8(row.atStart ? row.atStart : row.text[0]);
            QVERIFY2(texts::currentText(row, languageTarget) == expected, qPrintable(QString("row %1").arg(i + 1)));
        }
    }

    void buttonsWriteTheirLanguageIntoEveryTarget_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Language>("language");
        QTest::newRow("SP1 Russian") << "SP1" << Language::Russian;
        QTest::newRow("SP2 English") << "SP2" << Language::English;
        QTest::newRow("SP3 German") << "SP3" << Language::German;
    }

    void buttonsWriteTheirLanguageIntoEveryTarget()
    {
        QFETCH(QString, button);
        QFETCH(Language, language);
        // click() runs the button's handler before it returns and works on a window that is not
        // shown, so the texts can be checked straight away.
        languageButton(button.toLatin1())->click();
        for (std::size_t i = 0; i < InterfaceTextTable.size(); ++i) {
            const auto &row = InterfaceTextTable[i];
            // The language's number is the index into the row's texts, so the order of the
            // enumeration and that of the table's columns must stay the same.
            const QString expected = QString::fromUtf8(row.text[static_cast<std::size_t>(language)]);
            QVERIFY2(texts::currentText(row, languageTarget) == expected, qPrintable(QString("row %1").arg(i + 1)));
        }
        // No window was shown or hidden by it.
        for (QWidget *w : { languageTarget(texts::Window::Information), languageTarget(texts::Window::AboutBox),
                 languageTarget(texts::Window::Form5), static_cast<QWidget *>(Time) })
            QVERIFY(w->isHidden());
    }

    void englishThenRussianGivesTheRussianSetNotTheStartingTexts()
    {
        auto *label6 = Quillmere->findChild<QLabel *>("Label6");
        // This label starts with a text that differs from its Russian table text, so it can show
        // which of the two the Russian button restores.
        QCOMPARE(label6->text(), "Количество запусков");
        languageButton("SP2")->click();
        QCOMPARE(label6->text(), "Startcount");
        languageButton("SP1")->click();
        QCOMPARE(label6->text(), "Число запусков");
        QCOMPARE(Quillmere->findChild<QLabel *>("Label1")->text(), "Выберете программу и нажмите один раз:");
        QCOMPARE(Form5->findChild<QPushButton *>("SP2")->text(), "Английский язык");
    }

    void sameButtonTwiceChangesNothing()
    {
        languageButton("SP3")->click();
        const QStringList once = allTexts();
        languageButton("SP3")->click();
        QCOMPARE(allTexts(), once);
        // Equal lists would also result if neither click did anything, so two German texts are
        // checked by name.
        QCOMPARE(Quillmere->findChild<QMenu *>("N1")->title(), "Hauptmenu");
        QCOMPARE(Information->findChild<QLabel *>("Label1")->text(), "Braucher"); // never shown
    }

    void valuesAreUntouched()
    {
        // A family of 0 makes the program report an unknown system. The timer handlers are then
        // called by hand, to fill the value labels without waiting.
        m_services->facts.familyValue = 0;
        Quillmere->Timer1Timer();
        Information->Timer1Timer();
        QStringList values;
        for (const char *name : { "Label4", "Label5", "Label7", "Label9", "Label10" })
            values << Quillmere->findChild<QLabel *>(name)->text();
        for (const char *name : { "Label16", "Label23", "Label24", "Label25" })
            values << Information->findChild<QLabel *>(name)->text();
        // Makes sure that the labels were filled. This value is a Russian sentence, and it has to
        // stay Russian after the switch to English.
        QVERIFY(values.contains("Данная ОС неизвестна программе"));
        languageButton("SP2")->click();
        QStringList after;
        for (const char *name : { "Label4", "Label5", "Label7", "Label9", "Label10" })
            after << Quillmere->findChild<QLabel *>(name)->text();
        for (const char *name : { "Label16", "Label23", "Label24", "Label25" })
            after << Information->findChild<QLabel *>(name)->text();
        QCOMPARE(after, values);
        QCOMPARE(Quillmere->windowTitle(), "Quillmere");
        QCOMPARE(Quillmere->findChild<QAction *>("N12")->text(), "1с");
    }

    void translatedButtonsStartTheSameTools()
    {
        languageButton("SP3")->click();
        auto *calculator = Quillmere->findChild<QPushButton *>("Calculator");
        QCOMPARE(calculator->text(), "Rechner");
        calculator->click();
        Quillmere->findChild<QPushButton *>("cmd")->click();
        // The fake launcher records the tools asked for, in order. German captions must not alter
        // which tool a button stands for.
        QCOMPARE(m_services->launcher.started,
            (std::vector<platform::Tool> { platform::Tool::Calculator, platform::Tool::CommandPrompt }));
    }

    void languageWindowIsModelessWithPlainButtons()
    {
        Quillmere->show();
        Quillmere->findChild<QAction *>("N6")->trigger();
        QVERIFY(Form5->isVisible());
        // With no modal widget active, the main window can still be used while the language window
        // is open.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Form5->windowTitle(), "Select");
        for (const char *name : { "SP1", "SP2", "SP3" }) {
            QCOMPARE(languageButton(name)->focusPolicy(), Qt::NoFocus);
            QVERIFY(!languageButton(name)->isCheckable());
        }
        // Once closed, the window must open again, this time from a second menu action.
        Form5->close();
        Quillmere->findChild<QAction *>("N15")->trigger();
        QVERIFY(Form5->isVisible());
    }

    // Confirming a colour turns the main, information, calendar and About
    // windows to it, not the language window; the chooser then opens on it.
    void colourChangesFourWindows()
    {
        // Taken from the language window, which has to keep this colour to the end.
        const QColor system = Form5->palette().color(QPalette::Window);
        QColor openedOn;
        chooseInDialog(QColor(Qt::red), true, &openedOn);
        // Before a colour has been chosen, the chooser opens on black.
        QCOMPARE(openedOn, QColor(Qt::black));
        for (QWidget *w : { static_cast<QWidget *>(Quillmere), static_cast<QWidget *>(Information),
                 static_cast<QWidget *>(Time), static_cast<QWidget *>(AboutBox) })
            QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(Form5->palette().color(QPalette::Window), system);
        // Labels and the About panel show their window's colour.
        QCOMPARE(Information->findChild<QLabel *>("Label16")->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(AboutBox->findChild<QWidget *>("Panel1")->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(Quillmere->findChild<QWidget *>("StatusBar1")->palette().color(QPalette::Window), system);

        // Blue is set in the chooser but then cancelled. It opened on red, so the confirmed colour
        // was remembered, and the windows have to stay red.
        chooseInDialog(QColor(Qt::blue), false, &openedOn);
        QCOMPARE(openedOn, QColor(Qt::red));
        QCOMPARE(Quillmere->palette().color(QPalette::Window), QColor(Qt::red));
    }

    void cancelFirstChangesNothingAndNewSetsStartPlain()
    {
        const QColor system = Quillmere->palette().color(QPalette::Window);
        chooseInDialog(QColor(Qt::green), false, nullptr);
        QCOMPARE(Quillmere->palette().color(QPalette::Window), system);
        QCOMPARE(Information->palette().color(QPalette::Window), system);

        chooseInDialog(QColor(Qt::green), true, nullptr);
        // The old set is destroyed first on purpose: assigning alone would build the second set
        // while the first still exists. The new windows show the system colour, so a chosen colour
        // does not outlive its set.
        m_windows.reset();
        m_windows = std::make_unique<WindowSet>(m_services->services);
        QCOMPARE(Quillmere->palette().color(QPalette::Window), system);
        QCOMPARE(AboutBox->palette().color(QPalette::Window), system);
    }

private:
    // Opens the colour chooser from the pop-up menu and picks `colour` in it.
    void chooseInDialog(const QColor &colour, bool confirm, QColor *openedOn)
    {
        // The timer has to be started before the action is triggered, because the chooser holds up
        // that call until it is closed. The lambda runs in the chooser's own event loop, while the
        // caller's openedOn still exists.
        QTimer::singleShot(100, this, [=] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Read before the new colour is set, since afterwards it would only give back
            // `colour`.
            if (openedOn)
                *openedOn = dialog->currentColor();
            dialog->setCurrentColor(colour);
            confirm ? dialog->accept() : dialog->reject();
        });
        Quillmere->findChild<QAction *>("N16")->trigger();
    }

    // Declared before the windows, so that the windows are also destroyed first when the members
    // go by themselves.
    std::unique_ptr<FakeServices> m_services;
    std::unique_ptr<WindowSet> m_windows;
};

// Creates a QApplication, which widgets need before the first window can be built.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
