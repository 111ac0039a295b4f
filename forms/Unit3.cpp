#include "Unit3.h"
#include "ui_Unit3.h"

#include "clock/SecondTimer.h"
#include "controls/ScrollingPage.h"

#include "controls/WindowBounds.h"
#include "sysinfo/InformationTexts.h"

TInformation *Information = nullptr;

namespace {

constexpr const char *NtKey = "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION";
constexpr const char *Windows95Key = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION";

} // namespace

TInformation::TInformation(const platform::Services &services, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TInformation>())
    , m_services(services)
{
    Information = this;
    ui->setupUi(this);
    // A screen too small for the window at its scale gets it smaller, with
    // scroll bars to reach every row.
    m_page = new ScrollingPage(this);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    (new WindowBounds(this))->setOuter(QRect(192, 114, 414, 446));
    // Each caption labels its value, for screen readers.
    const std::pair<QLabel *, QLabel *> rows[] = { { ui->Label1, ui->Label16 }, { ui->Label2, ui->Label17 },
        { ui->Label3, ui->Label18 }, { ui->Label4, ui->Label19 }, { ui->Label5, ui->Label20 },
        { ui->Label6, ui->Label21 }, { ui->Label7, ui->Label22 }, { ui->Label8, ui->Label23 },
        { ui->Label9, ui->Label24 }, { ui->Label37, ui->Label38 }, { ui->Label10, ui->Label25 },
        { ui->Label11, ui->Label26 }, { ui->Label12, ui->Label27 }, { ui->Label33, ui->Label34 },
        { ui->Label15, ui->Label30 }, { ui->Label35, ui->Label36 }, { ui->Label31, ui->Label32 } };
    for (auto [caption, value] : rows)
        caption->setBuddy(value);

    Timer1 = new SecondTimer(m_services.clock, this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &SecondTimer::timeout, this, &TInformation::Timer1Timer);
    Timer1->start();
}

TInformation::~TInformation()
{
    if (Information == this)
        Information = nullptr;
}

void TInformation::showEvent(QShowEvent *event)
{
    // Labels are sized to their texts when they can be seen: measuring
    // thirty-four texts at start-up, for a window that may never be opened,
    // would only slow the start.
    for (QLabel *label : findChildren<QLabel *>())
        label->adjustSize();
    m_page->fitToControls();
    QDialog::showEvent(event);
}

void TInformation::setValue(QLabel *label, const std::string &text)
{
    const QString value = QString::fromStdString(text);
    if (label->text() == value)
        return;
    label->setText(value);
    if (isVisible()) {
        label->adjustSize();
        m_page->fitToControls();
    }
}

void TInformation::Timer1Timer()
{
    const platform::MemoryStatus memory = m_services.memory.status();
    setValue(ui->Label23, infotexts::memoryTotal(memory.totalBytes, m_services.numbers.thousandsSeparator()));
    setValue(ui->Label24, infotexts::memoryLoad(memory.loadPercent));

    QLabel *const driveLabels[][2]
        = { { ui->Label17, ui->Label18 }, { ui->Label19, ui->Label20 }, { ui->Label21, ui->Label22 } };
    for (int i = 0; i < 3; ++i) {
        setValue(driveLabels[i][0], infotexts::driveSpace(m_services.disks.totalBytes(DriveC + i)));
        setValue(driveLabels[i][1], infotexts::driveSpace(m_services.disks.freeBytesForUser(DriveC + i)));
    }

    setValue(ui->Label30, m_services.formats.longTime(m_services.clock.now()));
    setValue(ui->Label36, m_services.formats.shortDate(m_services.clock.now()));
    readFacts();
}

void TInformation::readFacts()
{
    const int family = m_services.facts.family();
    if (family != platform::SystemFacts::NtFamily && family != platform::SystemFacts::Windows95Family) {
        setValue(ui->Label16, "Данная ОС неизвестна программе");
        return;
    }
    // The key is closed again when this refresh ends, also when a value
    // throws: a long run holds no more open keys than a short one.
    const auto key = m_services.facts.openKey(family == platform::SystemFacts::NtFamily ? NtKey : Windows95Key);
    if (!key)
        return;
    setValue(ui->Label16, key->readString("RegisteredOwner"));
    setValue(ui->Label25, key->readString("CurrentVersion"));
    setValue(ui->Label26, key->readString("CurrentBuildNumber"));
    setValue(ui->Label27, key->readString("Productid"));
    setValue(ui->Label32, key->readString("RegisteredOrganization"));
    setValue(ui->Label34, key->readString("PathName"));
    setValue(ui->Label38, key->readString("ProductName"));
}
