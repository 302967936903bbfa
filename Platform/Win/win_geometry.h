#pragma once

// `CPoint`, `CSize` and `CRect` over the plain records, and the rectangle functions of the
// window system, which are pure arithmetic. Rectangles exclude their right and bottom edges:
// a point on `right` or `bottom` is outside, and a rectangle with `right <= left` is empty.

#include "Platform/Win/win_types.h"

BOOL SetRect(LPRECT prc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL SetRectEmpty(LPRECT prc);
BOOL CopyRect(LPRECT pDst, const RECT* pSrc);
BOOL IsRectEmpty(const RECT* prc);
BOOL EqualRect(const RECT* pA, const RECT* pB);
BOOL PtInRect(const RECT* prc, POINT pt);
BOOL OffsetRect(LPRECT prc, int32_t dx, int32_t dy);
BOOL InflateRect(LPRECT prc, int32_t dx, int32_t dy);
// The common part of both; empty (all zero) and FALSE when they do not overlap.
BOOL IntersectRect(LPRECT pDst, const RECT* pA, const RECT* pB);
// The smallest rectangle holding both; an empty operand is ignored.
BOOL UnionRect(LPRECT pDst, const RECT* pA, const RECT* pB);
// a * b / c rounded half away from zero in 64-bit arithmetic; -1 when c is 0 or the result
// does not fit in 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

class CSize;
class CRect;

class CPoint : public POINT {
public:
    constexpr CPoint() noexcept : POINT{0, 0} {}
    constexpr CPoint(int32_t ix, int32_t iy) noexcept : POINT{ix, iy} {}
    constexpr CPoint(POINT pt) noexcept : POINT(pt) {}  // NOLINT: implicit as in the framework
    constexpr explicit CPoint(SIZE sz) noexcept : POINT{sz.cx, sz.cy} {}
    // From a packed message parameter: x in the low word, y in the high word, both signed.
    constexpr explicit CPoint(LPARAM lp) noexcept : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}

    void Offset(int32_t dx, int32_t dy) noexcept
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT pt) noexcept { Offset(pt.x, pt.y); }
    void Offset(SIZE sz) noexcept { Offset(sz.cx, sz.cy); }
    void SetPoint(int32_t ix, int32_t iy) noexcept
    {
        x = ix;
        y = iy;
    }

    constexpr bool operator==(POINT pt) const noexcept { return x == pt.x && y == pt.y; }
    constexpr bool operator!=(POINT pt) const noexcept { return !(*this == pt); }
    CPoint& operator+=(SIZE sz) noexcept
    {
        Offset(sz);
        return *this;
    }
    CPoint& operator-=(SIZE sz) noexcept
    {
        Offset(-sz.cx, -sz.cy);
        return *this;
    }
    CPoint& operator+=(POINT pt) noexcept
    {
        Offset(pt);
        return *this;
    }
    CPoint& operator-=(POINT pt) noexcept
    {
        Offset(-pt.x, -pt.y);
        return *this;
    }
    constexpr CPoint operator+(SIZE sz) const noexcept { return CPoint(x + sz.cx, y + sz.cy); }
    constexpr CPoint operator-(SIZE sz) const noexcept { return CPoint(x - sz.cx, y - sz.cy); }
    constexpr CPoint operator+(POINT pt) const noexcept { return CPoint(x + pt.x, y + pt.y); }
    constexpr CSize operator-(POINT pt) const noexcept;
    constexpr CPoint operator-() const noexcept { return CPoint(-x, -y); }
    CRect operator+(const RECT& rc) const noexcept;
    CRect operator-(const RECT& rc) const noexcept;
};

class CSize : public SIZE {
public:
    constexpr CSize() noexcept : SIZE{0, 0} {}
    constexpr CSize(int32_t icx, int32_t icy) noexcept : SIZE{icx, icy} {}
    constexpr CSize(SIZE sz) noexcept : SIZE(sz) {}  // NOLINT: implicit as in the framework
    constexpr explicit CSize(POINT pt) noexcept : SIZE{pt.x, pt.y} {}
    // From a packed value: cx in the low word, cy in the high word.
    constexpr explicit CSize(DWORD dw) noexcept
        : SIZE{static_cast<SHORT>(LOWORD(dw)), static_cast<SHORT>(HIWORD(dw))}
    {
    }

    void SetSize(int32_t icx, int32_t icy) noexcept
    {
        cx = icx;
        cy = icy;
    }
    constexpr bool operator==(SIZE sz) const noexcept { return cx == sz.cx && cy == sz.cy; }
    constexpr bool operator!=(SIZE sz) const noexcept { return !(*this == sz); }
    CSize& operator+=(SIZE sz) noexcept
    {
        cx += sz.cx;
        cy += sz.cy;
        return *this;
    }
    CSize& operator-=(SIZE sz) noexcept
    {
        cx -= sz.cx;
        cy -= sz.cy;
        return *this;
    }
    constexpr CSize operator+(SIZE sz) const noexcept { return CSize(cx + sz.cx, cy + sz.cy); }
    constexpr CSize operator-(SIZE sz) const noexcept { return CSize(cx - sz.cx, cy - sz.cy); }
    constexpr CSize operator-() const noexcept { return CSize(-cx, -cy); }
    constexpr CPoint operator+(POINT pt) const noexcept { return CPoint(cx + pt.x, cy + pt.y); }
    constexpr CPoint operator-(POINT pt) const noexcept { return CPoint(cx - pt.x, cy - pt.y); }
    CRect operator+(const RECT& rc) const noexcept;
    CRect operator-(const RECT& rc) const noexcept;
};

constexpr CSize CPoint::operator-(POINT pt) const noexcept
{
    return CSize(x - pt.x, y - pt.y);
}

class CRect : public RECT {
public:
    constexpr CRect() noexcept : RECT{0, 0, 0, 0} {}
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) noexcept : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rc) noexcept : RECT(rc) {}  // NOLINT: implicit as in the framework
    CRect(const RECT* prc) noexcept                         // NOLINT: implicit as in the framework
        : RECT(prc ? *prc : RECT{0, 0, 0, 0})
    {
    }
    constexpr CRect(POINT pt, SIZE sz) noexcept : RECT{pt.x, pt.y, pt.x + sz.cx, pt.y + sz.cy} {}
    constexpr CRect(POINT tl, POINT br) noexcept : RECT{tl.x, tl.y, br.x, br.y} {}

    constexpr int32_t Width() const noexcept { return right - left; }
    constexpr int32_t Height() const noexcept { return bottom - top; }
    constexpr CSize Size() const noexcept { return CSize(Width(), Height()); }
    // Corners by value: assigning to a corner goes through `SetRect` or the members.
    constexpr CPoint TopLeft() const noexcept { return CPoint(left, top); }
    constexpr CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    constexpr CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    constexpr BOOL IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
    constexpr BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr BOOL PtInRect(POINT pt) const noexcept
    {
        return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
    }
    constexpr BOOL EqualRect(const RECT* prc) const noexcept
    {
        return prc && left == prc->left && top == prc->top && right == prc->right && bottom == prc->bottom;
    }

    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT tl, POINT br) noexcept { SetRect(tl.x, tl.y, br.x, br.y); }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    void CopyRect(const RECT* prc) noexcept
    {
        if (prc)
            *static_cast<RECT*>(this) = *prc;
    }

    void InflateRect(int32_t dx, int32_t dy) noexcept { InflateRect(dx, dy, dx, dy); }
    void InflateRect(SIZE sz) noexcept { InflateRect(sz.cx, sz.cy); }
    void InflateRect(const RECT* prc) noexcept
    {
        if (prc)
            InflateRect(prc->left, prc->top, prc->right, prc->bottom);
    }
    void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b) noexcept
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int32_t dx, int32_t dy) noexcept { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE sz) noexcept { InflateRect(-sz.cx, -sz.cy); }
    void DeflateRect(const RECT* prc) noexcept
    {
        if (prc)
            InflateRect(-prc->left, -prc->top, -prc->right, -prc->bottom);
    }
    void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b) noexcept { InflateRect(-l, -t, -r, -b); }

    void OffsetRect(int32_t dx, int32_t dy) noexcept
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT pt) noexcept { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE sz) noexcept { OffsetRect(sz.cx, sz.cy); }
    void MoveToX(int32_t x) noexcept
    {
        right += x - left;
        left = x;
    }
    void MoveToY(int32_t y) noexcept
    {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int32_t x, int32_t y) noexcept
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT pt) noexcept { MoveToXY(pt.x, pt.y); }
    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect() noexcept
    {
        if (left > right) {
            const LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            const LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    void SwapLeftRight() noexcept
    {
        const LONG t = left;
        left = right;
        right = t;
    }

    BOOL IntersectRect(const RECT* pA, const RECT* pB) noexcept { return ::IntersectRect(this, pA, pB); }
    BOOL UnionRect(const RECT* pA, const RECT* pB) noexcept { return ::UnionRect(this, pA, pB); }

    bool operator==(const RECT& rc) const noexcept { return EqualRect(&rc) != 0; }
    bool operator!=(const RECT& rc) const noexcept { return !(*this == rc); }
    CRect& operator+=(POINT pt) noexcept
    {
        OffsetRect(pt);
        return *this;
    }
    CRect& operator+=(SIZE sz) noexcept
    {
        OffsetRect(sz);
        return *this;
    }
    CRect& operator+=(const RECT* prc) noexcept
    {
        InflateRect(prc);
        return *this;
    }
    CRect& operator-=(POINT pt) noexcept
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    CRect& operator-=(SIZE sz) noexcept
    {
        OffsetRect(-sz.cx, -sz.cy);
        return *this;
    }
    CRect& operator-=(const RECT* prc) noexcept
    {
        DeflateRect(prc);
        return *this;
    }
    CRect& operator&=(const RECT& rc) noexcept
    {
        const CRect a(*this);
        ::IntersectRect(this, &a, &rc);
        return *this;
    }
    CRect& operator|=(const RECT& rc) noexcept
    {
        const CRect a(*this);
        ::UnionRect(this, &a, &rc);
        return *this;
    }
    CRect operator+(POINT pt) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE sz) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(sz);
        return r;
    }
    CRect operator-(SIZE sz) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-sz.cx, -sz.cy);
        return r;
    }
    CRect operator+(const RECT* prc) const noexcept
    {
        CRect r(*this);
        r.InflateRect(prc);
        return r;
    }
    CRect operator-(const RECT* prc) const noexcept
    {
        CRect r(*this);
        r.DeflateRect(prc);
        return r;
    }
    CRect operator&(const RECT& rc) const noexcept
    {
        CRect r;
        ::IntersectRect(&r, this, &rc);
        return r;
    }
    CRect operator|(const RECT& rc) const noexcept
    {
        CRect r;
        ::UnionRect(&r, this, &rc);
        return r;
    }
};

inline CRect CPoint::operator+(const RECT& rc) const noexcept
{
    return CRect(rc) + *this;
}
inline CRect CPoint::operator-(const RECT& rc) const noexcept
{
    return CRect(rc) - *this;
}
inline CRect CSize::operator+(const RECT& rc) const noexcept
{
    return CRect(rc) + *this;
}
inline CRect CSize::operator-(const RECT& rc) const noexcept
{
    return CRect(rc) - *this;
}
