/*
 * Passes a text to assistive technology through a widget of no size. announce stores the text, and
 * AnnouncerAccessible, which Qt gets from the factory registered at start-up, reads it back as the
 * widget's accessible name.
 */
#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<const Announcer *>(widget())->text() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *announcerAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Announcer") && object && object->isWidgetType())
        return new AnnouncerAccessible(static_cast<Announcer *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(announcerAccessible);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    hide();
}

void Announcer::announce(const QString &text)
{
    m_text = text;
    // Hidden first, since show() does nothing on a widget already visible and the same
    // notification could not appear again. The text must be stored before the event, whose
    // listeners may ask for the name.
    hide();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    show();
}
