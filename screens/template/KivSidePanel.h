#pragma once
// The base of the canvas's side panels: a rounded panel with a caption bar.
// UI thread only.
#include <memory>
#include <QWidget>

class CKivWndPainter;

class CKivSidePanel : public QWidget {
public:
    explicit CKivSidePanel(QWidget* parent);
    ~CKivSidePanel() override;

protected:
    void PaintFace(QPainter& dc);
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CKivWndPainter> m_pTitlePainter;
};
