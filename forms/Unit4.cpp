#include "Unit4.h"
#include "ui_Unit4.h"

#include "controls/Pictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(const platform::Services &services, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAboutBox>())
    , m_services(services)
    , m_framing(this, [this] { followFrame(); })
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
    if (!m_framing.started()) { // the first showing; later ones open where it was left
        // The picture is decoded when it is first needed, not at start-up.
        ui->ProgramIcon->setPixmap(pictures::read(QStringLiteral(":/pictures/singer.jpg"), "jpeg"));
        centreOnScreen();
        m_framing.start();
    }
    m_opening = true;
    QDialog::showEvent(event);
}

QMargins TAboutBox::frameMargins() const
{
    // The window's own: the widget's idea of its frame may not have caught
    // up with the window manager.
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void TAboutBox::centreOnScreen()
{
    const QMargins frame = frameMargins();
    const QSize outer = m_centred = size().grownBy(frame);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint centred(screen.left() + qMax(0, (screen.width() - outer.width()) / 2),
        screen.top() + qMax(0, (screen.height() - outer.height()) / 2));
    // Placed by its client area, for the same reason.
    setGeometry(QRect(centred + QPoint(frame.left(), frame.top()), size()));
}

void TAboutBox::followFrame()
{
    // Centred again whenever its outer size has changed while the frame
    // settles. A move by the user changes no size and stays.
    if (!isVisible()) {
        m_framing.stop();
        return;
    }
    if (size().grownBy(frameMargins()) != m_centred)
        centreOnScreen();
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
    // The frame is often known by the first activation: no need to wait
    // for the next look then.
    if (event->type() == QEvent::WindowActivate && m_framing.active())
        followFrame();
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
