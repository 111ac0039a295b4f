/*
 * Moves a form's existing direct children onto a page in a scroll area that then fills the form.
 */
#include "ScrollingPage.h"

#include <QVBoxLayout>

ScrollingPage::ScrollingPage(QWidget *form)
    : QScrollArea(form)
{
    const QList<QWidget *> controls = form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    auto *page = new QWidget;
    for (QWidget *control : controls) {
        if (control == this)
            continue;
        // setParent() hides a widget, so its earlier hidden flag is kept and restored.
        const bool hidden = control->isHidden();
        control->setParent(page);
        control->setHidden(hidden);
    }
    setFrameShape(QFrame::NoFrame);
    setWidget(page);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    fitToControls();
}

void ScrollingPage::fitToControls()
{
    QWidget *page = widget();
    const QRect controls = page->childrenRect();
    // Repeats the left and top gaps at the right and bottom: controls from 10 to 109 give 120.
    const QSize size(controls.right() + 1 + controls.left(), controls.bottom() + 1 + controls.top());
    if (page->size() != size)
        page->resize(size);
}
