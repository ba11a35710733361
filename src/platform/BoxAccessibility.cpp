#include "BoxAccessibility.h"

#include "BoxText.h"
#include "Isolate.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

class TextOfABox final : public QAccessibleWidget {
public:
    explicit TextOfABox(BoxText* text) : QAccessibleWidget(text, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? boxText()->spoken() : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        // Only a text that scrolls is a stop of the keyboard's; a click in one that does not
        // only makes room to copy.
        if (!boxText()->scrolls()) {
            state.focusable = false;
            state.focused = false;
        }
        return state;
    }

private:
    BoxText* boxText() const { return static_cast<BoxText*>(widget()); }
};

class Box final : public QAccessibleWidget {
public:
    explicit Box(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return Isolate::withoutMarks(widget()->windowTitle());
        return QString();
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    // The box's widgets, less its label where a BoxText shows the text in its place.
    QList<QWidget*> children() const
    {
        const bool textShown = widget()->findChild<BoxText*>(QLatin1String(BoxText::kObjectName), Qt::FindDirectChildrenOnly);
        QList<QWidget*> found;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow())
                continue;
            if (textShown && child->objectName() == QLatin1String("qt_msgbox_label"))
                continue;
            found << child;
        }
        return found;
    }
};

QAccessibleInterface* boxInterfaces(const QString& className, QObject* object)
{
    if (className == QLatin1String("BoxText"))
        return new TextOfABox(static_cast<BoxText*>(object));
    if (className == QLatin1String("QMessageBox"))
        return new Box(static_cast<QMessageBox*>(object));
    return nullptr;
}

// The caret, the selection and the focus of a text that only a click reached stay here.
bool staysInTheBox(const QAccessibleEvent& event)
{
    const auto* text = qobject_cast<const BoxText*>(event.object());
    if (!text)
        return false;
    switch (event.type()) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
        return true;
    case QAccessible::Focus:
        return !text->scrolls();
    default:
        return false;
    }
}

QAccessible::UpdateHandler passedOn = nullptr;

void tellUnlessItStays(QAccessibleEvent* event)
{
    if (staysInTheBox(*event))
        return;
    if (passedOn) {
        passedOn(event);
        return;
    }
    // Qt's own way to the platform, which it takes when no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(tellUnlessItStays);
}

}  // namespace

namespace BoxAccessibility {

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    // Asked before the application's own, which it installed as it started.
    QAccessible::installFactory(boxInterfaces);
    passedOn = QAccessible::installUpdateHandler(tellUnlessItStays);
}

}  // namespace BoxAccessibility
