/*
 * Builds a row of buttons, paints their glyphs and turns clicks and keys into commandRequested.
 * The order of Commands rules throughout: one index means the same button there, in m_buttons and
 * in m_current. A click does not change the state here; a new state has to come in through
 * setState, which enables the buttons by isEnabledIn. The bar holds the keyboard focus for its
 * buttons, and they ask it for the focus and the current index when they paint.
 */
#include "PlayerBar.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

using platform::CdCommand;
using platform::CdState;

namespace {

struct ButtonLook {
    const char *name;
    QColor colour; // invalid: drawn without colour
    const char *description;
};

// The empty look after the switch covers a value outside the listed commands.
ButtonLook lookOf(CdCommand command)
{
    switch (command) {
    case CdCommand::Play: return { "Play", QColor(0, 128, 0), "Play the disc from the current position" };
    case CdCommand::Pause: return { "Pause", QColor(), "Pause, or resume when paused" };
    case CdCommand::Stop: return { "Stop", QColor(176, 0, 0), "Stop playing and keep the position" };
    case CdCommand::Next: return { "Next", QColor(0, 0, 160), "Go to the start of the next track" };
    case CdCommand::Prev: return { "Prev", QColor(0, 0, 160), "Go to the start of this or the previous track" };
    case CdCommand::Step: return { "Step", QColor(), "Move forward a little" };
    case CdCommand::Back: return { "Back", QColor(), "Move back a little" };
    case CdCommand::Eject: return { "Eject", QColor(0, 112, 112), "Stop and open the tray" };
    }
    return { "", QColor(), "" };
}

// The glyph of a command in a unit square, as a filled path.
QPainterPath glyphPath(CdCommand command)
{
    // Coordinates run from 0 to 1 with y downward; the button scales them to its own size when it
    // paints.
    QPainterPath p;
    // x0 is the left edge and x1 the right one; `right` picks which of them carries the tip at
    // mid-height.
    auto triangle = [&p](qreal x0, qreal x1, bool right) {
        QPolygonF t;
        if (right)
            t << QPointF(x0, 0.15) << QPointF(x1, 0.5) << QPointF(x0, 0.85);
        else
            t << QPointF(x1, 0.15) << QPointF(x0, 0.5) << QPointF(x1, 0.85);
        p.addPolygon(t);
        p.closeSubpath();
    };
    auto bar = [&p](qreal x, qreal width) { p.addRect(QRectF(x, 0.15, width, 0.7)); };
    switch (command) {
    case CdCommand::Play: triangle(0.25, 0.8, true); break;
    case CdCommand::Pause:
        bar(0.25, 0.18);
        bar(0.57, 0.18);
        break;
    case CdCommand::Stop: p.addRect(QRectF(0.22, 0.22, 0.56, 0.56)); break;
    case CdCommand::Next:
        triangle(0.15, 0.5, true);
        triangle(0.5, 0.78, true);
        bar(0.78, 0.1);
        break;
    case CdCommand::Prev:
        bar(0.12, 0.1);
        triangle(0.22, 0.5, false);
        triangle(0.5, 0.85, false);
        break;
    case CdCommand::Step:
        bar(0.2, 0.1);
        triangle(0.38, 0.78, true);
        break;
    case CdCommand::Back:
        triangle(0.22, 0.62, false);
        bar(0.7, 0.1);
        break;
    case CdCommand::Eject:
        p.addPolygon(QPolygonF() << QPointF(0.5, 0.15) << QPointF(0.85, 0.55) << QPointF(0.15, 0.55));
        p.closeSubpath();
        p.addRect(QRectF(0.15, 0.68, 0.7, 0.14));
        break;
    }
    return p;
}

// One button of the bar: a raised panel with its glyph, painted as vectors.
class PlayerButton final : public QAbstractButton {
public:
    PlayerButton(CdCommand command, PlayerBar *bar)
        : QAbstractButton(bar)
        , m_command(command)
        , m_bar(bar)
    {
        const ButtonLook look = lookOf(command);
        setObjectName(QString::fromLatin1(look.name));
        setAccessibleName(QString::fromLatin1(look.name));
        setAccessibleDescription(QString::fromLatin1(look.description));
        // Keeps the buttons out of the focus chain, since the bar takes the focus for them.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_colour = look.colour;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

        // The glyph sits in a centred square, 3 pixels clear of the shorter side's edges: a 40 by
        // 30 button gives side 24 at (8, 3).
        const qreal side = qMin(width(), height()) - 6.0;
        const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
        // Naming the Active group keeps an inactive window from changing the glyph's colour; a
        // disabled button loses even its command's own colour.
        QColor ink = m_colour.isValid() ? m_colour : palette().color(QPalette::Active, QPalette::ButtonText);
        if (!isEnabled())
            ink = palette().color(QPalette::Disabled, QPalette::ButtonText);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pressed button's glyph shifts by one pixel; translating before scaling keeps that
        // shift in pixels.
        painter.translate(box.topLeft() + (isDown() ? QPointF(1, 1) : QPointF()));
        painter.scale(box.width(), box.height());
        painter.fillPath(glyphPath(m_command), ink);
        painter.resetTransform();

        // The button has no focus of its own, so it asks the bar; setCurrent repaints the buttons
        // when the answer may have changed.
        if (m_bar->hasFocus() && PlayerBar::Commands[m_bar->currentIndex()] == m_command) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

private:
    CdCommand m_command;
    PlayerBar *m_bar;
    QColor m_colour;
};

} // namespace

PlayerBar::PlayerBar(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("CD player"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new PlayerButton(Commands[i], this);
        layout->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit commandRequested(Commands[i]); });
        m_buttons[i] = button;
    }
    // Needs m_buttons filled, so it follows the loop; every button starts disabled.
    setState(CdState::NoDrive);
}

bool PlayerBar::isEnabledIn(CdState state, CdCommand command)
{
    switch (state) {
    case CdState::NoDrive: return false;
    case CdState::NoDisc: return command == CdCommand::Eject;
    case CdState::Stopped: return command != CdCommand::Pause && command != CdCommand::Stop;
    case CdState::Playing: return command != CdCommand::Play;
    case CdState::Paused: return true;
    }
    return false;
}

QAbstractButton *PlayerBar::button(CdCommand command) const
{
    for (int i = 0; i < ButtonCount; ++i) {
        if (Commands[i] == command)
            return m_buttons[i];
    }
    return nullptr;
}

void PlayerBar::setState(CdState state)
{
    m_state = state;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(isEnabledIn(state, Commands[i]));
}

// Only stores the code: nothing is repainted or signalled, and setState does not clear it.
void PlayerBar::recordError(int code)
{
    m_lastError = code;
}

void PlayerBar::setCurrent(int index)
{
    // Adding ButtonCount first lets a step left of the first button wrap: -1 becomes 7, and 8
    // becomes 0.
    m_current = (index + ButtonCount) % ButtonCount;
    // The old current button must lose its frame and the new one gain it, so they are all
    // repainted.
    for (auto *b : m_buttons)
        b->update();
}

void PlayerBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: setCurrent(m_current - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: setCurrent(m_current + 1); break;
    case Qt::Key_Space:
        // The arrow keys also stop on disabled buttons; Space does nothing there.
        if (m_buttons[m_current]->isEnabled())
            m_buttons[m_current]->click();
        break;
    default: QWidget::keyPressEvent(event);
    }
}

void PlayerBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The index stays the same; the call is made for its repaint, which brings the focus frame up
    // on the current button.
    setCurrent(m_current);
}

void PlayerBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Repaints again, so that the frame goes.
    setCurrent(m_current);
}
