#pragma once
// The text-zone editor: a frameless, transparent rich-text edit box that the
// customisation canvas lays over the selected text zone. It tells its
// parent of every typed character with WM_KIV_RICHEDIT_CHAR before the
// character is handled. UI thread only.
#include <QTextEdit>
#include "platform/KivTypes.h"
#include "KivRichFormat.h"

// The font settings exchanged with the text panel.
struct TextFontSettings {
    QString face;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int size = 0; // markup units into ApplyDefaultFont, twips out of GetFontSettings
    COLORREF color = 0;
    int alignment = 0; // 0 left, 1 centre, 2 right
    bool operator==(const TextFontSettings&) const = default;
};

class CKivRichEditCtrl : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 0x1DB0;

    explicit CKivRichEditCtrl(QWidget* parent, float dpiScale);

    // Canvas content height / display height; set by the owner after creation.
    void SetZoom(float zoom) { m_fZoom = zoom; }
    float GetZoom() const { return m_fZoom; }

    QString GetRtfText() const;
    // Applies the settings (size in markup units) to the whole text and to new text.
    void ApplyDefaultFont(const TextFontSettings& settings);
    // 0 left, 1 centre, 2 right, anything else left; every paragraph.
    void SetParagraphAlignment(int index);
    void GetFontSettings(TextFontSettings& settings) const;
    void SetMarkupText(QString markup);
    QString GetMarkupText(float zoom) const;
    QString GetSelectedText() const;
    static QString ColorToHtml(COLORREF color);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void NotifyChar();
    void KeepCurrentFont(const KivRichCharFormat& format);

    float m_fDpiScale;
    float m_fZoom = 0.0f;
    // The current font, kept by the reader and by ApplyDefaultFont.
    QString m_strFace;
    int m_nBold = 0;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nHeight = 0; // twips
    COLORREF m_color = 0;
    int m_nAlignment = 0;
};
