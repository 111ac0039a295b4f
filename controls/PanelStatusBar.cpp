#include "PanelStatusBar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < PanelCount; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFixedWidth(PanelWidth);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        addWidget(panel);
        m_panels.push_back(panel);
    }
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
