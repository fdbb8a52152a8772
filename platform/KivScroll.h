#pragma once
// Scroll-bar codes and the scroll state of one axis (range, page, position).
#include "KivTypes.h"

// Bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// Codes of WM_HSCROLL and WM_VSCROLL (low word of wParam).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// Fields of ScrollInfo named by fMask.
constexpr UINT SIF_RANGE = 0x01;
constexpr UINT SIF_PAGE = 0x02;
constexpr UINT SIF_POS = 0x04;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// The wheel setting that scrolls a page per notch instead of lines.
constexpr int WHEEL_PAGESCROLL = -1;
constexpr int WHEEL_DELTA = 120;

struct ScrollInfo {
    UINT fMask = SIF_ALL;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;

    // Range, page and position (what a bar shows); the mask and the track position are not compared.
    bool SameState(const ScrollInfo& o) const
    {
        return nMin == o.nMin && nMax == o.nMax && nPage == o.nPage && nPos == o.nPos;
    }
    // Copies the fields that info.fMask names.
    void Assign(const ScrollInfo& info)
    {
        if (info.fMask & SIF_RANGE) {
            nMin = info.nMin;
            nMax = info.nMax;
        }
        if (info.fMask & SIF_PAGE)
            nPage = info.nPage;
        if (info.fMask & SIF_POS)
            nPos = info.nPos;
        if (info.fMask & SIF_TRACKPOS)
            nTrackPos = info.nTrackPos;
    }
    // The page does not cover the whole range, so a bar shows.
    bool Scrolls() const { return nMax > nMin && static_cast<long long>(nPage) <= static_cast<long long>(nMax) - nMin; }
};
