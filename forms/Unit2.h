// The calendar window: a one-month calendar, shown modally from the menus.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TTime;
}

class TTime : public QDialog {
    Q_OBJECT

public:
    explicit TTime(QWidget *parent = nullptr);
    ~TTime() override;

private:
    std::unique_ptr<Ui::TTime> ui;
};

extern TTime *Time;
