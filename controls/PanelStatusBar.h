// A status bar of fixed-width text panels, numbered from 0 at the left, that
// follows the window's bottom edge and width like any QStatusBar.
#pragma once

#include <QMargins>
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

    // The panels keep their widths and places, and hold no minimum width:
    // a window narrower than they are cuts them at its edge, as a status
    // bar does on Windows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    // Where QStatusBar's own layout puts its items: 2 pixels in from the
    // left, 3 from the top and 2 from the bottom, 6 apart.
    static constexpr QMargins Margin { 2, 3, 0, 2 };
    static constexpr int Spacing = 6;

    void placePanels();
    void updateAccessibleName(int panel);

    std::vector<QLabel *> m_panels;
};
