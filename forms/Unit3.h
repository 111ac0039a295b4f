// The system information window: drives, memory, system facts, time and
// date, refreshed by its own one-second Timer1 from the moment it is made,
// whether it is shown or not. The main window shows it modally.
#pragma once

#include "Services.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TInformation;
}
class QLabel;
class ScrollingPage;
class SecondTimer;

class TInformation : public QDialog {
    Q_OBJECT

public:
    static constexpr int DriveC = 3;

    explicit TInformation(const platform::Services &services, QWidget *parent = nullptr);
    ~TInformation() override;

    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setValue(QLabel *label, const std::string &text);
    void readFacts();

    std::unique_ptr<Ui::TInformation> ui;
    const platform::Services &m_services;
    ScrollingPage *m_page = nullptr;
    SecondTimer *Timer1 = nullptr;
};

extern TInformation *Information;
