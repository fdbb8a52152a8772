#pragma once
// Turns the markup of a text zone into RTF: a window-less document that
// reads the markup and writes its text out as RTF. Made, used and dropped
// on the thread that renders the zone.
#include <QString>
#include <QTextDocument>

class KivRichEditTranslation {
public:
    // Paragraph alignment codes kept after a read.
    enum { AlignLeft = 1, AlignRight = 2, AlignCenter = 3 };

    explicit KivRichEditTranslation(float dpiScale);

    void SetScale(double scale) { m_dScale = scale; }
    double GetScale() const { return m_dScale; }
    // New text gets the markup size 35 at the own scale.
    void SetDefaultFontSize();
    // Replaces the text by the markup; the first paragraph's alignment is
    // then applied to all of it.
    void SetMarkupText(QString markup);
    QString GetRtfText() const;
    int GetAlignment() const { return m_nAlignment; }

private:
    float m_fDpiScale;
    double m_dScale = 0.0;
    int m_nAlignment = AlignLeft;
    QTextDocument m_doc;
};
