#include "PanelStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>

namespace {

// A panel of fixed size in both directions: a new text then repaints the
// panel alone. (A label whose size may change asks its status bar to lay out
// again, and the whole bar repaints, every second.)
class Panel : public QLabel {
public:
    explicit Panel(QWidget *parent)
        : QLabel(parent)
    {
        setFixedWidth(PanelStatusBar::PanelWidth);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setTextFormat(Qt::PlainText);
        fitHeight();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fitHeight();
    }

private:
    // One line of text in the panel's font, with its frame.
    void fitHeight() { setFixedHeight(sizeHint().height()); }
};

} // namespace

PanelStatusBar::PanelStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // The panels are placed by the bar itself, not by its layout: a layout
    // given less room than its fixed-width items need lays them over each
    // other, where the panels must keep their widths and be cut at the
    // window's edge.
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new Panel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels.push_back(panel);
    }
    placePanels();
}

QString PanelStatusBar::panelText(int panel) const
{
    return m_panels.at(static_cast<std::size_t>(panel))->text();
}

void PanelStatusBar::setPanelText(int panel, const QString &text)
{
    m_panels.at(static_cast<std::size_t>(panel))->setText(text);
    updateAccessibleName(panel);
}

void PanelStatusBar::setPanelDescription(int panel, const QString &description)
{
    m_panels.at(static_cast<std::size_t>(panel))->setAccessibleDescription(description);
    updateAccessibleName(panel);
}

void PanelStatusBar::updateAccessibleName(int panel)
{
    // An empty accessible name lets the panel's text speak for itself.
    QLabel *label = m_panels.at(static_cast<std::size_t>(panel));
    label->setAccessibleName(label->text().isEmpty() ? label->accessibleDescription() : QString());
}

QSize PanelStatusBar::sizeHint() const
{
    return { Margin.left() + PanelCount * PanelWidth + (PanelCount - 1) * Spacing,
        Margin.top() + m_panels.front()->height() + Margin.bottom() };
}

QSize PanelStatusBar::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void PanelStatusBar::placePanels()
{
    for (int i = 0; i < PanelCount; ++i) {
        const QRect place(Margin.left() + i * (PanelWidth + Spacing), Margin.top(), PanelWidth,
            m_panels[static_cast<std::size_t>(i)]->height());
        m_panels[static_cast<std::size_t>(i)]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), place));
    }
}

bool PanelStatusBar::event(QEvent *event)
{
    const bool handled = QStatusBar::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutDirectionChange:
    case QEvent::LayoutRequest: // a panel's height changed with its font
        placePanels();
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        break;
    default: break;
    }
    return handled;
}
