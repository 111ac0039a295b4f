// The language window: three buttons that write the Russian, English or
// German texts into the main, information, About and language windows.
// Shown modelessly beside the main window.
#pragma once

#include "texts/InterfaceTextTable.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TForm5;
}

class TForm5 : public QDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget *parent = nullptr);
    ~TForm5() override;

    void SP1Click();
    void SP2Click();
    void SP3Click();

private:
    std::unique_ptr<Ui::TForm5> ui;
};

extern TForm5 *Form5;

// The window a row of the interface text table writes into, found through
// the program-wide references; null while that window does not exist.
QWidget *languageTarget(texts::Window window);
