#pragma once
// Split command buttons: a wide skinned main button with a caption and a
// narrow arrow button beside it that opens a list of further commands. Each
// row carries a command id; choosing a row, or pressing the main button,
// posts WM_COMMAND (command id, 0) to the parent, as a menu would. The
// main button issues the command of its own caption's row. The Save and the
// Open button differ only in caption and tooltip. UI thread only.
#include <functional>
#include <map>
#include <QRect>
#include <QWidget>
#include "controls/KivListBox.h"
#include "guilib/KivSkinButton.h"
#include "platform/KivMessageTarget.h"

class CKivSaveButtonControl : public QWidget, public CKivMessageTarget {
public:
    static constexpr int kMainButtonId = 9401;
    static constexpr int kArrowButtonId = 9402;
    static constexpr int kListId = 9403;

    CKivSaveButtonControl();
    ~CKivSaveButtonControl() override;

    // Makes the control as a child of parent (the buttons take 130 x 41
    // pixels at its top left) with its hidden list.
    void Create(const RECT& rect, QWidget* parent, UINT id);
    // A row of the list; a second row with the same text replaces the command.
    void AddMenuItem(const QString& text, quint16 command);
    // Opens the list below the control while it fits into the work area,
    // else above it, with the first row selected; or closes it.
    void ShowMenu(bool show);
    // The schedule step's Save button shows the schedule tooltip.
    void SetTemplateTips(bool templateTips);
    // The work area the list must fit into; the screen's available area unless replaced.
    void SetWorkArea(std::function<QRect()> workArea) { m_workArea = std::move(workArea); }

    CKivSkinButton& GetMainButton() { return m_btnMain; }
    CKivSkinButton& GetArrowButton() { return m_btnArrow; }
    CKivListBox& GetMenuList() { return m_menuList; }

    // The buttons' WM_COMMAND and the list's outcomes.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // The caption and tooltip texts of this kind of button.
    virtual int CaptionTextId() const { return 4152; }
    virtual int TooltipTextId() const { return m_bTemplateTips ? 4094 : 4153; }

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PostCommand(const QString& text);
    void OnChosen();
    void UpdateTooltips();
    QRect WorkArea() const;

    CKivSkinButton m_btnMain;
    CKivSkinButton m_btnArrow;
    CKivListBox m_menuList;
    std::map<QString, quint16> m_commands;
    bool m_bTemplateTips = true;
    std::function<QRect()> m_workArea;
};

class CKivOpenButtonControl : public CKivSaveButtonControl {
protected:
    int CaptionTextId() const override { return 4115; }
    int TooltipTextId() const override { return 4280; }
};
