// The calendar window: one month, the one of the day the program started,
// with that day chosen. Shown modally from the menus; closing it hides it and
// keeps the day chosen.
#pragma once

#include "Services.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TTime;
}

class TTime : public QDialog {
    Q_OBJECT

public:
    explicit TTime(const platform::Services &services, QWidget *parent = nullptr);
    ~TTime() override;

private:
    std::unique_ptr<Ui::TTime> ui;
};

extern TTime *Time;
