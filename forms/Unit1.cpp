#include "Unit1.h"
#include "ui_Unit1.h"

#include "clock/SecondTimer.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "WebLinks.h"
#include "cd/CdAudioController.h"
#include "controls/Glyphs.h"
#include "controls/WindowBounds.h"
#include "platform/ExecutablePath.h"
#include "settings/IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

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
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TQuillmere>())
    , m_services(services)
{
    Quillmere = this;
    ui->setupUi(this);
    m_bounds = new WindowBounds(this);
    m_bounds->setOuter(DesignedBounds);
    // No smaller than half its designed size, the least that stored bounds
    // may ask for (FormCreate): a window the user made as small as it goes
    // reopens as it was left.
    setMinimumSize(DesignedBounds.size() / 2);

    for (QPushButton *b : { ui->Explorer, ui->Calculator, ui->cmd, ui->SReestr, ui->Notepad })
        b->setIcon(glyphs::okIcon());
    // The clock's labels keep their designed size whatever their text; fixed,
    // a new text each second does not make their parent lay itself out.
    for (QLabel *label : { ui->Label4, ui->Label5 })
        label->setFixedSize(label->size());
    m_focusWatch = connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { markDefaultButtons(now); });

    connect(ui->Explorer, &QPushButton::clicked, this, &TQuillmere::ExplorerClick);
    connect(ui->Calculator, &QPushButton::clicked, this, &TQuillmere::CalculatorClick);
    connect(ui->cmd, &QPushButton::clicked, this, &TQuillmere::cmdClick);
    connect(ui->SReestr, &QPushButton::clicked, this, &TQuillmere::SReestrClick);
    connect(ui->Notepad, &QPushButton::clicked, this, &TQuillmere::NotepadClick);
    connect(ui->N3, &QAction::triggered, this, &TQuillmere::N3Click);
    connect(ui->N17, &QAction::triggered, this, &TQuillmere::N17Click);
    connect(ui->Email1, &QAction::triggered, this, &TQuillmere::Email1Click);
    connect(ui->N18, &QAction::triggered, this, &TQuillmere::N18Click);
    connect(ui->N14, &QAction::triggered, this, &TQuillmere::N14Click);
    connect(ui->N2, &QAction::triggered, this, &TQuillmere::N2Click);
    connect(ui->N7, &QAction::triggered, this, &TQuillmere::N7Click);
    connect(ui->N19, &QAction::triggered, this, &TQuillmere::N19Click);
    connect(ui->N6, &QAction::triggered, this, &TQuillmere::N6Click);
    connect(ui->N15, &QAction::triggered, this, &TQuillmere::N15Click);
    connect(ui->N13, &QAction::triggered, this, &TQuillmere::N13Click);
    connect(ui->N16, &QAction::triggered, this, &TQuillmere::N16Click);
    for (const auto &link : weblinks::Sites) {
        auto *item = findChild<QAction *>(QString::fromLatin1(link.item.data(), link.item.size()));
        connect(item, &QAction::triggered, this,
            [this, address = std::string(link.address)] { m_services.addresses.open(address); });
    }

    // Screen readers speak a value label's text; its description says what
    // the value is.
    for (auto [value, caption] : { std::pair { ui->Label4, ui->Label4->toolTip() },
             { ui->Label5, ui->Label5->toolTip() }, { ui->Label7, ui->Label6->text() },
             { ui->Label9, ui->Label8->text() }, { ui->Label10, ui->Label8->text() } })
        value->setAccessibleDescription(caption);
    const QStringList panels { tr("Date"), tr("Time"), tr("Pointer position"), tr("Num Lock state") };
    for (int i = 0; i < panels.size(); ++i)
        ui->StatusBar1->setPanelDescription(i, panels[i]);

    // Keyboard: F10 selects the main menu's first title, Shift+F10 (like the
    // context-menu key) opens the pop-up menu.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, ui->MainMenu1, &WrappingMenuBar::selectFromKeyboard);
    auto *popupKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(popupKey, &QShortcut::activated, this, [this] {
        QWidget *at = QApplication::focusWidget() ? QApplication::focusWidget() : ui->ClientArea;
        PopupMenu1->popup(at->mapToGlobal(at->rect().center()));
    });

    // Pointer movements over the free area of the client area.
    ui->ClientArea->setMouseTracking(true);
    ui->ClientArea->installEventFilter(this);

    // The menu bar and status bar keep the system colour when the window
    // is recoloured: their background colour is set as their own.
    for (QWidget *bar : { static_cast<QWidget *>(ui->MainMenu1), static_cast<QWidget *>(ui->StatusBar1) }) {
        QPalette own = bar->palette();
        own.setColor(QPalette::Window, own.color(QPalette::Window));
        bar->setPalette(own);
        bar->setAutoFillBackground(true);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({ ui->N15, ui->N16, ui->N17, ui->N18, ui->N19 });
    // Menus are windows of their own, which the window's font does not
    // reach: they take the bar's, so that a bar and its menus look alike.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setFont(ui->MainMenu1->font());

    // The CD drive is opened on the player's own thread: a drive can take
    // seconds to spin up, and the window must not wait for it.
    m_cd = new CdAudioController(m_services.makeCdDevice, this);
    connect(m_cd, &CdAudioController::stateChanged, ui->MediaPlayer1, &PlayerBar::setState);
    connect(m_cd, &CdAudioController::commandFailed, ui->MediaPlayer1, &PlayerBar::recordError);
    connect(ui->MediaPlayer1, &PlayerBar::commandRequested, m_cd, &CdAudioController::send);
    m_cd->start();

    ui->MediaPlayer1->setFocus();
    FormCreate();

    Timer1 = new SecondTimer(m_services.clock, this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &SecondTimer::timeout, this, &TQuillmere::Timer1Timer);
    Timer1->start();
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
    m_countStartRead = ini.readable();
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
    // Whatever the file says, the window stays usable: no larger than the
    // screens, no smaller than the user can make it (half its designed
    // size), and where the user left it as long as its title bar can be
    // taken hold of; the designed bounds are whole on the screen.
    m_bounds->keepReachable(
        minimumSize(), bounds == DesignedBounds ? WindowBounds::Origin::Program : WindowBounds::Origin::User);
}

void TQuillmere::FormClose()
{
    platform::IniFile ini(settingsPath());
    if (!m_countStartRead) {
        // The file could not be read at start (locked by another program,
        // not permitted, too large): the count shown was not the stored
        // one, and storing it would lose the stored one. Count on from
        // what the file holds now, or fail as a write that cannot be made.
        if (!ini.readable())
            throw platform::IniWriteError(ini.path());
        m_countStart = ini.readInteger("START", "CountStart", 0);
        m_countStartRead = true;
        // Nor were the stored bounds read: the window opened at the
        // designed place. The place the user chose stays stored unless the
        // window is placed anew.
        const QRect shown = m_bounds->outer();
        m_storedBounds = QRect(ini.readInteger("Quillmere", "Left", shown.left()),
            ini.readInteger("Quillmere", "Top", shown.top()), ini.readInteger("Quillmere", "Width", shown.width()),
            ini.readInteger("Quillmere", "Height", shown.height()));
    }
    ini.writeInteger("START", "CountStart", countAfter(m_countStart));
    const QRect bounds = m_storedBounds && m_bounds->asGiven() ? *m_storedBounds : m_bounds->outer();
    ini.writeInteger("Quillmere", "Top", bounds.top());
    ini.writeInteger("Quillmere", "Left", bounds.left());
    ini.writeInteger("Quillmere", "Width", bounds.width());
    ini.writeInteger("Quillmere", "Height", bounds.height());
    ini.writeString("START", "LastDate", m_services.formats.shortDate(m_services.clock.now()));
    ini.writeString("START", "LastTime", m_services.formats.longTime(m_services.clock.now()));
    ini.close();
}

void TQuillmere::Timer1Timer()
{
    // The moment is asked for afresh for each text, as each shows "now".
    const auto &clock = m_services.clock;
    const auto &formats = m_services.formats;
    ui->StatusBar1->setPanelText(0, text(formats.shortDate(clock.now())));
    ui->StatusBar1->setPanelText(1, text(formats.longTime(clock.now())));
    ui->StatusBar1->setPanelText(3, m_services.keyState.numLockOn() ? QStringLiteral("Num Lock") : QString());
    ui->Label4->setText(text(formats.shortDate(clock.now())));
    ui->Label5->setText(text(formats.longTime(clock.now())));
}

void TQuillmere::FormMouseMove(int x, int y)
{
    ui->StatusBar1->setPanelText(2, QStringLiteral("%1 %2").arg(x).arg(y));
}

void TQuillmere::ExplorerClick()
{
    m_services.programs.start(platform::Tool::FileManager);
}

void TQuillmere::CalculatorClick()
{
    m_services.programs.start(platform::Tool::Calculator);
}

void TQuillmere::cmdClick()
{
    m_services.programs.start(platform::Tool::CommandPrompt);
}

void TQuillmere::SReestrClick()
{
    m_services.programs.start(platform::Tool::RegistryEditor);
}

void TQuillmere::NotepadClick()
{
    m_services.programs.start(platform::Tool::TextEditor);
}

void TQuillmere::N3Click()
{
    m_services.addresses.open(std::string(weblinks::DeveloperPage));
}

void TQuillmere::N17Click()
{
    m_services.addresses.open(std::string(weblinks::DeveloperPage));
}

void TQuillmere::Email1Click()
{
    m_services.addresses.open(std::string(weblinks::DeveloperMail));
}

void TQuillmere::N18Click()
{
    m_services.addresses.open(std::string(weblinks::DeveloperMail));
}

void TQuillmere::N14Click()
{
    Information->exec();
}

void TQuillmere::N2Click()
{
    AboutBox->exec();
}

void TQuillmere::N7Click()
{
    Time->exec();
}

void TQuillmere::N19Click()
{
    Time->exec();
}

void TQuillmere::N6Click()
{
    showLanguageWindow();
}

void TQuillmere::N15Click()
{
    showLanguageWindow();
}

void TQuillmere::showLanguageWindow()
{
    Form5->show();
    Form5->raise();
    Form5->activateWindow();
}

void TQuillmere::N13Click()
{
    chooseColour();
}

void TQuillmere::N16Click()
{
    chooseColour();
}

void TQuillmere::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(m_colour, this);
    if (!chosen.isValid())
        return; // cancelled
    m_colour = chosen;
    // The window's background, and with it every label and the About panel,
    // which show their window through; buttons and bars keep their own.
    for (QWidget *window : { static_cast<QWidget *>(Quillmere), static_cast<QWidget *>(Information),
             static_cast<QWidget *>(Time), static_cast<QWidget *>(AboutBox) }) {
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, chosen);
        window->setPalette(palette);
    }
}

bool TQuillmere::eventFilter(QObject *watched, QEvent *event)
{
    // Movements over a child control reach the client area too when the
    // control passes them on; only the free area counts.
    if (watched == ui->ClientArea && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (!ui->ClientArea->childAt(at))
            FormMouseMove(at.x(), at.y());
    }
    return QMainWindow::eventFilter(watched, event);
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
    const QList<QPushButton *> buttons { ui->Calculator, ui->cmd, ui->Explorer, ui->Notepad, ui->SReestr };
    auto *focusedButton = qobject_cast<QPushButton *>(focused);
    const bool onLaunchButton = buttons.contains(focusedButton);
    for (QPushButton *b : buttons)
        b->setDefault(!onLaunchButton || b == focusedButton);
}
