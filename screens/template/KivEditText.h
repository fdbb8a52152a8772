#pragma once
// The text zone panel beside the canvas: font, size, colour, style and
// alignment of the selected text zone. It keeps only the format state and
// tells its parent of each change with WM_KIV_TEXT_FORMAT_CHANGED, posted,
// wParam the address of the code of the change. UI thread only.
#include <functional>
#include <memory>
#include <vector>
#include <QColor>
#include <QString>
#include "guilib/KivSkinButton.h"
#include "guilib/KivSkinImage.h"
#include "platform/KivMessageTarget.h"
#include "platform/KivTypes.h"
#include "KivSidePanel.h"

class CKivComboBox;
class CKivLabelPainter;
class CKivEditCtrl;
class CKivSpinCtrl;

struct TextFormatState {
    QString face;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int size = 0;
    COLORREF color = 0;
    int alignment = 0;
    int extra = 0;
};

class CKivEditText : public CKivSidePanel, public CKivMessageTarget {
public:
    enum { IdFont = 2501, IdSpin = 2502, IdSize = 2503, IdColor = 2504, IdBold = 2505, IdItalic = 2506,
           IdUnderline = 2507, IdAlignLeft = 2508, IdAlignCenter = 2509, IdAlignRight = 2510 };
    // Codes of a change.
    enum { CodeFace = 1, CodeSize = 2, CodeColor = 3, CodeBold = 4, CodeItalic = 5, CodeUnderline = 6,
           CodeAlignment = 7 };
    static constexpr int kSwatchCount = 10;
    static constexpr int kMinSize = 20;
    static constexpr int kMaxSize = 200;
    // Asks for a colour starting from the given one; false when cancelled.
    using ColorDialog = std::function<bool(QWidget* parent, QColor& color)>;

    explicit CKivEditText(QWidget* parent);
    ~CKivEditText() override;

    void SetState(const QString& face, int size, COLORREF color, int bold, int italic, int underline, int alignment,
                  int extra, float zoom);
    TextFormatState GetState() const { return m_state; }
    int GetSelectedSwatch() const { return m_nSelectedSwatch; }
    static COLORREF SwatchColor(int index);
    static RECT SwatchRect(int index);
    // The family list in its sorted order.
    const std::vector<QString>& GetFontNames() const { return m_fontNames; }
    // The family a face selects: the whole name (ignoring case), else the
    // first that begins with it; -1 when none.
    static int FindFace(const std::vector<QString>& names, const QString& face);
    void SetColorDialog(ColorDialog dialog) { m_colorDialog = std::move(dialog); }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKivSkinButton* MakeButton(int id, const QString& caption, const QFont& font);
    void FillFontNames();
    void Report(int code);
    void OnFontChange();
    void OnSizeChange();
    void OnEditCommit();
    void OnColorDialog();
    void OnStyle(CKivSkinButton& button, int& flag, int code);
    void OnAlign(int alignment);
    void PressAlignment(int alignment);
    void SetSizeText(int value);

    std::unique_ptr<CKivLabelPainter> m_pLabelPainter;
    CKivSkinImage m_selectionFrame;
    CKivComboBox* m_pFontCombo = nullptr;
    CKivEditCtrl* m_pSizeBox = nullptr;
    CKivSpinCtrl* m_pSpin = nullptr;
    CKivSkinButton* m_pColorButton = nullptr;
    CKivSkinButton* m_pBold = nullptr;
    CKivSkinButton* m_pItalic = nullptr;
    CKivSkinButton* m_pUnderline = nullptr;
    CKivSkinButton* m_pAlign[3] = {};
    QFont m_italicFont;
    QFont m_underlineFont;
    std::vector<QString> m_fontNames;
    TextFormatState m_state;
    int m_nSelectedSwatch = 3;
    bool m_bSizeChanging = false;
    bool m_bUpdating = false;
    int m_nFormatCode = 0;
    ColorDialog m_colorDialog;
};
