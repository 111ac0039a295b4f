#include "Unit1.h"
#include "ui_Unit1.h"

#include "controls/Glyphs.h"
#include "controls/WindowBounds.h"
#include "platform/ExecutablePath.h"
#include "platform/IniFile.h"
#include "platform/qt/CdAudioController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

TQuillmere *Quillmere = nullptr;

namespace {

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The count this run writes: the count read plus one, wrapping as a signed
// 32-bit integer does.
std::int32_t countAfter(std::int32_t countStart)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(countStart) + 1u);
}

} // namespace

TQuillmere::TQuillmere(const platform::Services &services, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TQuillmere>()), m_services(services)
{
    Quillmere = this;
    ui->setupUi(this);
    m_bounds = new WindowBounds(this);
    m_bounds->setOuter(DesignedBounds);

    for (QPushButton *b : {ui->Explorer, ui->Calculator, ui->cmd, ui->SReestr, ui->Notepad})
        b->setIcon(glyphs::okIcon());
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { markDefaultButtons(now); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({ui->N15, ui->N16, ui->N17, ui->N18, ui->N19});

    // The CD drive is opened on the player's own thread: a drive can take
    // seconds to spin up, and the window must not wait for it.
    m_cd = new CdAudioController(m_services.makeCdDevice, this);
    connect(m_cd, &CdAudioController::stateChanged, ui->MediaPlayer1, &PlayerBar::setState);
    connect(m_cd, &CdAudioController::commandFailed, ui->MediaPlayer1, &PlayerBar::recordError);
    connect(ui->MediaPlayer1, &PlayerBar::commandRequested, m_cd, &CdAudioController::send);
    m_cd->start();

    ui->MediaPlayer1->setFocus();
    FormCreate();
}

TQuillmere::~TQuillmere()
{
    // Focus moves while the children are destroyed; this window is no
    // longer a TQuillmere by then.
    disconnect(m_focusWatch);
    if (Quillmere == this)
        Quillmere = nullptr;
}

std::string TQuillmere::settingsPath() const
{
    return platform::besideExecutable(m_services.settingsFolder, "prog.ini");
}

QRect TQuillmere::outerBounds() const
{
    return m_bounds->outer();
}

void TQuillmere::FormCreate()
{
    const platform::IniFile ini(settingsPath());
    m_countStart = ini.readInteger("START", "CountStart", 0);
    ui->Label7->setText(QString::number(countAfter(m_countStart)));

    // Label9 and Label10 show the moment this run began; the stored closing
    // moment of the last run is read and kept, as the file's readers expect.
    const auto now = m_services.clock.now();
    m_lastDate = ini.readString("START", "LastDate", m_services.formats.shortDate(now));
    ui->Label9->setText(text(m_services.formats.shortDate(m_services.clock.now())));
    m_lastTime = ini.readString("START", "LastTime", m_services.formats.longTime(m_services.clock.now()));
    ui->Label10->setText(text(m_services.formats.longTime(m_services.clock.now())));

    QRect bounds = m_bounds->outer();
    bounds.moveTop(ini.readInteger("Quillmere", "Top", bounds.top()));
    m_bounds->setOuter(bounds);
    bounds.moveLeft(ini.readInteger("Quillmere", "Left", bounds.left()));
    m_bounds->setOuter(bounds);
    bounds.setWidth(ini.readInteger("Quillmere", "Width", bounds.width()));
    m_bounds->setOuter(bounds);
    bounds.setHeight(ini.readInteger("Quillmere", "Height", bounds.height()));
    m_bounds->setOuter(bounds);
}

void TQuillmere::FormClose()
{
    platform::IniFile ini(settingsPath());
    ini.writeInteger("START", "CountStart", countAfter(m_countStart));
    const QRect bounds = m_bounds->outer();
    ini.writeInteger("Quillmere", "Top", bounds.top());
    ini.writeInteger("Quillmere", "Left", bounds.left());
    ini.writeInteger("Quillmere", "Width", bounds.width());
    ini.writeInteger("Quillmere", "Height", bounds.height());
    ini.writeString("START", "LastDate", m_services.formats.shortDate(m_services.clock.now()));
    ini.writeString("START", "LastTime", m_services.formats.longTime(m_services.clock.now()));
}

void TQuillmere::closeEvent(QCloseEvent *event)
{
    // Ignored until every value is written: a write that throws leaves the
    // window open, and the next close tries again from the first write.
    event->ignore();
    FormClose();
    event->accept();
}

void TQuillmere::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere but on a launch button (which takes it itself) clicks
    // the first default button in the window's order of controls.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui->Calculator->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TQuillmere::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

void TQuillmere::markDefaultButtons(QWidget *focused)
{
    // All five are drawn as default buttons, except while one of them has the
    // focus: then that one alone is, since Enter clicks it.
    const QList<QPushButton *> buttons{ui->Calculator, ui->cmd, ui->Explorer, ui->Notepad, ui->SReestr};
    auto *focusedButton = qobject_cast<QPushButton *>(focused);
    const bool onLaunchButton = buttons.contains(focusedButton);
    for (QPushButton *b : buttons)
        b->setDefault(!onLaunchButton || b == focusedButton);
}
