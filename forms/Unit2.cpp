#include "Unit2.h"
#include "ui_Unit2.h"

#include "controls/WindowBounds.h"

TTime *Time = nullptr;

TTime::TTime(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TTime>())
{
    Time = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    (new WindowBounds(this))->setOuter(QRect(192, 114, 328, 154));
}

TTime::~TTime()
{
    if (Time == this)
        Time = nullptr;
}
