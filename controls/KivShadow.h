#pragma once
// A soft shadow around the main frame: a click-through translucent window
// 23 pixels larger on every side, put together from 16 skin pieces, that
// follows the frame's moves, shows and hides (none while the frame is
// maximised or minimised). UI thread only.
#include <array>
#include <memory>
#include <QObject>
#include <QPointer>
#include "platform/KivTypes.h"

class QWidget;
class CKivSkinPainter;

struct KivShadowPiece {
    UINT id;
    int x, y, width, height;
};
// The pieces at their places in the 1070 x 784 picture around the 1024 x 738 frame.
const std::array<KivShadowPiece, 16>& KivShadowPieces();

class CKivShadow : public QObject {
public:
    enum Status { Enabled = 1, Shown = 2, ParentShown = 4 };
    static constexpr int kSize = 23;

    CKivShadow();
    ~CKivShadow() override;

    // Once per process: false on a second call, and when the desktop cannot
    // show the shadow (no compositor, or Wayland, where windows cannot be placed).
    static bool Initialize();
    // Whether Initialize found the desktop able to show shadows.
    static bool IsAvailable();

    void Create(QWidget* frame);
    // The shadow window; null before Create.
    QWidget* GetWindow() const;
    int GetStatus() const { return m_nStatus; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    void Show();
    void Place();

    std::unique_ptr<QWidget> m_pWindow;
    QPointer<QWidget> m_pFrame;
    int m_nStatus = 0;
    int m_nSize = kSize;
    int m_nXOffset = 0;
    int m_nYOffset = 0;
    bool m_bUpdatePending = false;
    std::array<std::unique_ptr<CKivSkinPainter>, 16> m_pieces;
};
