#include "Unit4.h"
#include "ui_Unit4.h"

#include "controls/Pictures.h"

#include <QGuiApplication>
#include <QScreen>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(const platform::Services &services, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutBox>())
    , m_services(services)
{
    AboutBox = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Closing it hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(ui->OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    ui->ProgramIcon->setAccessibleName(tr("Singer"));
    ui->ProgramIcon->setAccessibleDescription(tr("A caricature of a singer holding a microphone"));
}

TAboutBox::~TAboutBox()
{
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The language may have changed the captions since the last showing.
    sizeCaptionsToTexts();
    if (!m_placed) {
        // The picture is decoded when it is first needed, not at start-up.
        ui->ProgramIcon->setPixmap(pictures::read(QStringLiteral(":/pictures/singer.jpg"), "jpeg"));
        centreOnScreen();
        m_placed = true;
        m_firstShown.start();
    }
    m_opening = true;
    QDialog::showEvent(event);
}

void TAboutBox::centreOnScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = frameGeometry().size();
    const QPoint centred(screen.left() + qMax(0, (screen.width() - outer.width()) / 2),
        screen.top() + qMax(0, (screen.height() - outer.height()) / 2));
    if (frameGeometry().topLeft() != centred)
        move(centred);
}

void TAboutBox::sizeCaptionsToTexts()
{
    for (QLabel *label : { ui->ProductName, ui->Version, ui->Label1 })
        label->adjustSize(); // these three are sized to their texts
    // The two left-aligned captions keep their designed width unless the
    // font in use needs more; there is room up to the value column.
    for (QLabel *label : { ui->Label5, ui->Label7 })
        label->resize(qMax(label->width(), label->sizeHint().width()), label->height());
}

bool TAboutBox::event(QEvent *event)
{
    // Measuring the captions loads their fonts: done when the window is
    // first made ready to show, not at start-up, and again at each showing.
    if (event->type() == QEvent::Polish)
        sizeCaptionsToTexts();
    // The window manager frames the window just after it is first shown,
    // which changes its outer size: centre it again then, until it is first
    // active (by then it is framed) or half a second has passed.
    const bool framing = m_firstShown.isValid() && m_firstShown.elapsed() < 500 && isVisible();
    if ((event->type() == QEvent::Move && framing)
        || (event->type() == QEvent::WindowActivate && m_firstShown.isValid())) {
        centreOnScreen();
        if (event->type() == QEvent::WindowActivate)
            m_firstShown.invalidate();
    }
    // Activation reads the facts once per opening; coming back to the
    // window from another program activates it again but reads nothing.
    if (event->type() == QEvent::WindowActivate && m_opening) {
        m_opening = false;
        FormActivate();
    }
    return QDialog::event(event);
}

void TAboutBox::FormActivate()
{
    const auto key = m_services.facts.openKey("SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION");
    if (!key)
        return;
    ui->Label6->setText(QString::fromStdString(key->readString("ProductName")));
    ui->Label8->setText(QString::fromStdString(key->readString("RegisteredOwner")));
}

void TAboutBox::OKButtonClick()
{
    AboutBox->close();
}
