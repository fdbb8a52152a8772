#pragma once
// The side panel of an input-source zone: one radio button per input the
// Location setting offers and an explanation below. A choice is posted to
// the owner as WM_KIV_SOURCE_CHANGED; the owner reads m_nSourceId.
// UI thread only.
#include <array>
#include <memory>
#include <QPointer>
#include <QWidget>
#include "controls/KivInputSource.h"
#include "platform/KivMessageTarget.h"

class CKivCheckBox;
class CKivInSrc;
class CKivLabelPainter;

class CKivStackWndSource : public QWidget, public CKivMessageTarget {
public:
    static constexpr int kMaxButtons = 9;
    static constexpr int kFirstButtonId = 9800;

    CKivStackWndSource();
    ~CKivStackWndSource() override;

    void Create(QWidget* parent, DWORD style, const RECT& rect, UINT id);
    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    // Shows the element's input; one the Location does not offer is set back to TV.
    void LoadFromElement(const CKivInSrc* element);
    // Buttons for the current Location, TV checked; nothing is posted.
    void Reset();
    void ResetToTv();

    // The input whose button text is text; TV when none matches.
    static int SourceIdFromName(const QString& text);
    // The button showing that input, else -1.
    int ButtonIndexForSource(int sourceId) const;
    int FindButtonIndex(const QString& text) const;

    CKivCheckBox* Button(int index) const { return index < m_nCount ? m_buttons[index] : nullptr; }
    int ButtonCount() const { return m_nCount; }

    int m_nSourceId = KIV_SOURCE_TV;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildList();
    void CreateButtons();
    void RebuildButtons();
    void CheckOnly(int index);
    void OnSourceButton(int id);
    void NotifyOwner();

    std::unique_ptr<CKivLabelPainter> m_pLabel;
    std::array<CKivCheckBox*, kMaxButtons> m_buttons{};
    QPointer<QWidget> m_pOwner;
    std::array<QString, kMaxButtons> m_strNames;
    int m_nCount = 0;
};
