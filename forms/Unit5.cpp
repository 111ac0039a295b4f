/*
 * Turns a click in the language window into a call of texts::applyLanguage, passing the language
 * and languageTarget as the lookup from table rows to windows. The lookup reads the forms' global
 * pointers when it is called, so it follows windows made or destroyed since this one was built.
 */
#include "Unit5.h"
#include "ui_Unit5.h"

#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "controls/WindowBounds.h"
#include "texts/ApplyLanguage.h"

#include <QShortcut>

TForm5 *Form5 = nullptr;

QWidget *languageTarget(texts::Window window)
{
    switch (window) {
    case texts::Window::Quillmere: return Quillmere;
    case texts::Window::Information: return Information;
    case texts::Window::AboutBox: return AboutBox;
    case texts::Window::Form5: return Form5;
    }
    return nullptr;
}

TForm5::TForm5(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm5>())
{
    Form5 = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    (new WindowBounds(this))->setOuter(QRect(130, 114, 395, 156));
    connect(ui->SP1, &QPushButton::clicked, this, &TForm5::SP1Click);
    connect(ui->SP2, &QPushButton::clicked, this, &TForm5::SP2Click);
    connect(ui->SP3, &QPushButton::clicked, this, &TForm5::SP3Click);
    // The buttons take no focus; from the keyboard, 1, 2 and 3 press them.
    const QList<QPushButton *> buttons { ui->SP1, ui->SP2, ui->SP3 };
    for (int i = 0; i < buttons.size(); ++i) {
        // Digit key codes are consecutive: i = 2 gives Key_3 and clicks SP3, so the list's order
        // decides which key presses which button.
        auto *key = new QShortcut(QKeySequence(Qt::Key_1 + i), this);
        connect(key, &QShortcut::activated, buttons[i], &QPushButton::click);
    }
}

TForm5::~TForm5()
{
    // A later TForm5 would have taken the pointer over in its constructor; it must stay reachable
    // when this one goes.
    if (Form5 == this)
        Form5 = nullptr;
}

void TForm5::SP1Click()
{
    texts::applyLanguage(texts::Language::Russian, languageTarget);
}

void TForm5::SP2Click()
{
    texts::applyLanguage(texts::Language::English, languageTarget);
}

void TForm5::SP3Click()
{
    texts::applyLanguage(texts::Language::German, languageTarget);
}
