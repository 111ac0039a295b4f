// A status bar of fixed-width text panels, numbered from 0 at the left, that
// follows the window's bottom edge and width like any QStatusBar.
#pragma once

#include <QStatusBar>

#include <vector>

class QLabel;

class PanelStatusBar : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int PanelCount = 4;
    static constexpr int PanelWidth = 100;

    explicit PanelStatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

    // What the panel shows, for screen readers: its accessible description,
    // and its accessible name while it is empty.
    void setPanelDescription(int panel, const QString &description);

    // The panels hold no minimum width: a window narrower than they are
    // clips them, as a status bar does on Windows.
    QSize minimumSizeHint() const override;

private:
    void updateAccessibleName(int panel);

    std::vector<QLabel *> m_panels;
};
