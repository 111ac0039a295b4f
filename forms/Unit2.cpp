#include "Unit2.h"
#include "ui_Unit2.h"

#include "controls/WindowBounds.h"

#include <QDateTime>
#include <QVBoxLayout>

TTime *Time = nullptr;

namespace {

QDate localDate(platform::TimePoint moment)
{
    return QDateTime::fromSecsSinceEpoch(platform::toTimeT(moment)).date();
}

} // namespace

TTime::TTime(const platform::Services &services, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TTime>())
{
    Time = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The window fits its one control, which follows the window when the
    // user resizes or maximises it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui->Calendar1);
    resize(ui->Calendar1->size());
    // At its designed place, whole on the screen where it fits, by the same
    // rule as the other secondary windows; its outer size is its control's
    // with the frame.
    (new WindowBounds(this))->setOuterTopLeft(QPoint(192, 114));

    ui->Calendar1->setDate(localDate(services.clock.now()));
}

TTime::~TTime()
{
    if (Time == this)
        Time = nullptr;
}
