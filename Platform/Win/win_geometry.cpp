#include "Platform/Win/win_geometry.h"

#include <algorithm>
#include <cstdlib>

BOOL SetRect(LPRECT prc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!prc)
        return FALSE;
    *prc = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT prc)
{
    return SetRect(prc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT pDst, const RECT* pSrc)
{
    if (!pDst || !pSrc)
        return FALSE;
    *pDst = *pSrc;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* prc)
{
    return !prc || prc->right <= prc->left || prc->bottom <= prc->top;
}

BOOL EqualRect(const RECT* pA, const RECT* pB)
{
    return pA && pB && pA->left == pB->left && pA->top == pB->top && pA->right == pB->right &&
           pA->bottom == pB->bottom;
}

BOOL PtInRect(const RECT* prc, POINT pt)
{
    return prc && pt.x >= prc->left && pt.x < prc->right && pt.y >= prc->top && pt.y < prc->bottom;
}

BOOL OffsetRect(LPRECT prc, int32_t dx, int32_t dy)
{
    if (!prc)
        return FALSE;
    prc->left += dx;
    prc->right += dx;
    prc->top += dy;
    prc->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT prc, int32_t dx, int32_t dy)
{
    if (!prc)
        return FALSE;
    prc->left -= dx;
    prc->right += dx;
    prc->top -= dy;
    prc->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT pDst, const RECT* pA, const RECT* pB)
{
    if (!pDst || !pA || !pB)
        return FALSE;
    // Read both operands before writing: the destination may be one of them.
    const RECT r{std::max(pA->left, pB->left), std::max(pA->top, pB->top), std::min(pA->right, pB->right),
                 std::min(pA->bottom, pB->bottom)};
    if (IsRectEmpty(pA) || IsRectEmpty(pB) || IsRectEmpty(&r)) {
        *pDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *pDst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT pDst, const RECT* pA, const RECT* pB)
{
    if (!pDst || !pA || !pB)
        return FALSE;
    const bool bEmptyA = IsRectEmpty(pA);
    const bool bEmptyB = IsRectEmpty(pB);
    if (bEmptyA && bEmptyB) {
        *pDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (bEmptyA) {
        *pDst = *pB;
        return TRUE;
    }
    if (bEmptyB) {
        *pDst = *pA;
        return TRUE;
    }
    const RECT r{std::min(pA->left, pB->left), std::min(pA->top, pB->top), std::max(pA->right, pB->right),
                 std::max(pA->bottom, pB->bottom)};
    *pDst = r;
    return TRUE;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t num = static_cast<int64_t>(a) * b;
    const int64_t den = c;
    const int64_t absNum = num < 0 ? -num : num;
    const int64_t absDen = den < 0 ? -den : den;
    int64_t q = (absNum + absDen / 2) / absDen;
    if ((num < 0) != (den < 0))
        q = -q;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int32_t>(q);
}
