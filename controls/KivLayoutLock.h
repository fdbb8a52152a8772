#pragma once
// Keeps a control where it stands once the application has started: a later
// move or resize is undone, unless the control was made with live layout.
// Controls made at start-up are so fixed for the rest of the run. UI thread only.
#include <functional>
#include <QObject>
#include <QRect>

class QWidget;

class CKivLayoutLock : public QObject {
public:
    // live answers whether the control may still move; the lock is a child of control.
    CKivLayoutLock(QWidget* control, std::function<bool()> live);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Locked() const;

    QWidget* m_pControl;
    std::function<bool()> m_live;
    QRect m_rcKept;
    bool m_bRestoring = false;
};
