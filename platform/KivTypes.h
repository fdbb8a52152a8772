/*
 * Supplies Win32-style integer types, result codes, a rectangle with exclusive edges and a packed
 * colour, with conversions to and from the Qt types. It holds plain values and small inline
 * functions without shared state.
 */
#pragma once
// Win32-style basic types, result codes, rectangles and colours.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <QColor>
#include <QRect>

using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// Failure codes have the top bit set, so the cast to a signed type makes them negative. SUCCEEDED
// and FAILED test just that sign, which is why S_FALSE counts as success.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDNO = 7;

// a - b, held to the int range.
constexpr int KivClampedDifference(int a, int b)
{
    // In plain int, INT_MAX - (-1) would overflow; here it is computed in 64 bits and gives
    // INT_MAX.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(a) - b, INT_MIN, INT_MAX));
}

// A Win32 rectangle: right and bottom are exclusive. Width and height are
// computed in 64 bits and held to the int range.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return KivClampedDifference(right, left); }
    constexpr int Height() const { return KivClampedDifference(bottom, top); }
    // Compares the edges, so a reversed rectangle is empty too: left 10 and right 4 give a Width
    // of -6.
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const RECT&) const = default;

    // Goes by width because QRect::right() is inclusive: left 10 and right 30 give a width of 20
    // and a QRect::right() of 29. FromQRect adds the width to x and so gets 30 back.
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static RECT FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
};

// COLORREF is 0x00BBGGRR.
constexpr COLORREF RGB(int r, int g, int b)
{
    // Each part keeps its low 8 bits, so 256 becomes 0 and is not held at 255. RGB(1, 2, 3) is
    // 0x00030201.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }
inline QColor ColorFromColorref(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The alpha value is lost; a colour that goes through COLORREF comes back opaque.
inline COLORREF ColorrefFromColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
