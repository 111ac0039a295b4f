#include "Unit5.h"
#include "ui_Unit5.h"

#include "controls/WindowBounds.h"

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm5>())
{
    Form5 = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    (new WindowBounds(this))->setOuter(QRect(130, 114, 395, 156));
}

TForm5::~TForm5()
{
    if (Form5 == this)
        Form5 = nullptr;
}
