#include "Unit3.h"
#include "ui_Unit3.h"

#include "controls/WindowBounds.h"

TInformation *Information = nullptr;

TInformation::TInformation(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TInformation>())
{
    Information = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    (new WindowBounds(this))->setOuter(QRect(192, 114, 414, 446));
}

TInformation::~TInformation()
{
    if (Information == this)
        Information = nullptr;
}
