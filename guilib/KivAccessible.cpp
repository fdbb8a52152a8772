/*
 * Gives Qt's accessibility layer an interface for each skinned control it asks about. Factory
 * picks the class by the widget's type, and the interfaces keep no copy of names or states: each
 * query reads the widget again. Tabs are painted, not widgets, so the strip makes an interface per
 * tab when one is first asked for and registers it with Qt. The strip holds the ids of those
 * registrations and must delete them itself.
 */
#include "KivAccessible.h"

#include <mutex>
#include <vector>
#include <QAccessible>
#include <QAccessibleWidget>
#include "KivCheckBox.h"
#include "KivSkinButton.h"
#include "KivTabWnd.h"

namespace {

// An accessible name set on the widget wins over the caption, and the tooltip serves only when
// both are empty. The result may still be empty.
QString NameOf(const QWidget* widget, const QString& caption)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    return caption.isEmpty() ? widget->toolTip() : caption;
}

class CKivAccessibleButton : public QAccessibleWidget {
public:
    // The role is fixed here from the button's kind at creation, while state() reads the kind
    // again on each call.
    explicit CKivAccessibleButton(CKivSkinButton* button) : QAccessibleWidget(button, RoleOf(button->GetKind())) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return NameOf(widget(), Button()->GetWindowText());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A push button reports neither flag, so it is not announced as something that can be
        // checked.
        if (Button()->GetKind() != CKivSkinButton::KindPush) {
            s.checkable = true;
            s.checked = Button()->GetCheck() != 0;
        }
        return s;
    }

private:
    static QAccessible::Role RoleOf(int kind)
    {
        switch (kind) {
        case CKivSkinButton::KindCheck: return QAccessible::CheckBox;
        case CKivSkinButton::KindRadio: return QAccessible::RadioButton;
        default: return QAccessible::Button;
        }
    }
    const CKivSkinButton* Button() const { return static_cast<const CKivSkinButton*>(widget()); }
};

class CKivAccessibleCheckBox : public QAccessibleWidget {
public:
    explicit CKivAccessibleCheckBox(CKivCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return NameOf(widget(), static_cast<const CKivCheckBox*>(widget())->GetText());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<const CKivCheckBox*>(widget())->GetCheck();
        return s;
    }
};

// One painted tab of a strip.
class CKivAccessibleTab : public QAccessibleInterface {
public:
    // The index is the tab's identity for good: the object stands for whichever tab is now at that
    // position, not for a particular title.
    CKivAccessibleTab(QAccessibleInterface* strip, int index) : m_pStrip(strip), m_nIndex(index) {}

    // Interfaces outlive removed tabs. With three tabs made and one removed, index 2 is invalid
    // until the strip has three again.
    bool isValid() const override { return Strip() && m_nIndex < Strip()->GetTabCount(); }
    // A tab has no QObject of its own, so window, position and state all come through the strip.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_pStrip->window(); }
    QAccessibleInterface* parent() const override { return m_pStrip; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? Strip()->GetTabTitle(m_nIndex) : QString();
    }
    QRect rect() const override
    {
        RECT r;
        if (!isValid() || !Strip()->GetTabRect(m_nIndex, r))
            return {};
        // The tab's rectangle is in strip coordinates, while Qt expects screen coordinates. A
        // stale tab, or one without a rectangle, gives an empty one.
        return QRect(Strip()->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = isValid() && Strip()->GetSelectedIndex() == m_nIndex;
        s.disabled = isValid() && Strip()->IsDisabledTab(m_nIndex);
        return s;
    }

private:
    const CKivTabWnd* Strip() const { return qobject_cast<const CKivTabWnd*>(m_pStrip->object()); }

    QAccessibleInterface* m_pStrip;
    int m_nIndex;
};

class CKivAccessibleTabStrip : public QAccessibleWidget {
public:
    explicit CKivAccessibleTabStrip(CKivTabWnd* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    ~CKivAccessibleTabStrip() override
    {
        // Qt's registry owns the tab interfaces. They point back to this strip, so they must go
        // before it does.
        for (const QAccessible::Id id : m_tabs)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Strip()->GetTabCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the list in order up to the index, so that m_tabs[i] is always tab i. Asking for
        // child 2 first makes tabs 0, 1 and 2. The list never shrinks; tabs beyond the current
        // count are refused above.
        while (static_cast<int>(m_tabs.size()) <= index) {
            // The tab needs a non-const parent pointer, though child() is const; m_tabs is mutable
            // for the same reason.
            auto* tab = new CKivAccessibleTab(const_cast<CKivAccessibleTabStrip*>(this), static_cast<int>(m_tabs.size()));
            m_tabs.push_back(QAccessible::registerAccessibleInterface(tab));
        }
        return QAccessible::accessibleInterface(m_tabs[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares pointers, so only tabs that child() has already made can be found.
        for (std::size_t i = 0; i < m_tabs.size(); ++i)
            if (QAccessible::accessibleInterface(m_tabs[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    const CKivTabWnd* Strip() const { return static_cast<const CKivTabWnd*>(widget()); }

    mutable std::vector<QAccessible::Id> m_tabs;
};

// The class name is not needed, because the casts also match derived classes. Null leaves the
// object to Qt's other factories.
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<CKivSkinButton*>(object))
        return new CKivAccessibleButton(button);
    if (auto* box = qobject_cast<CKivCheckBox*>(object))
        return new CKivAccessibleCheckBox(box);
    if (auto* strip = qobject_cast<CKivTabWnd*>(object))
        return new CKivAccessibleTabStrip(strip);
    return nullptr;
}

} // namespace

void KivInstallAccessibility()
{
    static std::once_flag once;
    // Later calls do nothing, so each control's constructor can call this freely.
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}
