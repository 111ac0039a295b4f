/*
 * Carries the rows of InterfaceTextTable into live Qt objects and reads them back. Both directions
 * find the object through targetOf and then pick the Qt accessor by its run-time type, so a setter
 * and its getter must cover the same types.
 */
#include "ApplyLanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace texts {
namespace {

QObject *targetOf(const TextRow &row, const WindowLookup &windowOf)
{
    QWidget *window = windowOf(row.window);
    // A missing window gives null; a row without a component gives the window itself, as row 6
    // does.
    if (!window || !row.component)
        return window;
    // Searches all descendants, so a name must be unique within its window, though "Label1" may
    // recur in another.
    return window->findChild<QObject *>(QString::fromLatin1(row.component));
}

void setCaption(QObject *target, const QString &text)
{
    // qobject_cast turns null into null, so a missing target falls through every branch;
    // applyLanguage relies on this and passes targets unchecked.
    if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(target))
        menu->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(target))
        action->setText(text);
}

QString caption(const QObject *target)
{
    if (auto *label = qobject_cast<const QLabel *>(target))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(target))
        return button->text();
    if (auto *menu = qobject_cast<const QMenu *>(target))
        return menu->title();
    if (auto *action = qobject_cast<const QAction *>(target))
        return action->text();
    // An object of any other type has no caption here and reads as a null string.
    return {};
}

void setHint(QObject *target, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(target))
        widget->setToolTip(text);
    else if (auto *action = qobject_cast<QAction *>(target))
        action->setToolTip(text);
}

QString hint(const QObject *target)
{
    if (auto *widget = qobject_cast<const QWidget *>(target))
        return widget->toolTip();
    if (auto *action = qobject_cast<const QAction *>(target))
        return action->toolTip();
    return {};
}

} // namespace

void applyLanguage(Language language, const WindowLookup &windowOf)
{
    for (const TextRow &row : InterfaceTextTable) {
        QObject *target = targetOf(row, windowOf);
        // The enumerator is the index: German is 2, so the table's second row yields "Russisch".
        // Language and the text array must keep the same order.
        const QString text = QString::fromUtf8(row.text[static_cast<std::size_t>(language)]);
        if (row.property == Property::Caption)
            setCaption(target, text);
        else
            setHint(target, text);
    }
}

QString currentText(const TextRow &row, const WindowLookup &windowOf)
{
    const QObject *target = targetOf(row, windowOf);
    if (!target)
        return {};
    return row.property == Property::Caption ? caption(target) : hint(target);
}

} // namespace texts
