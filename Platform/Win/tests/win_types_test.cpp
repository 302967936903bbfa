#include "Platform/Win/win_geometry.h"
#include "Platform/Win/win_types.h"

#include <gtest/gtest.h>

#include <type_traits>

// The widths are what stored records and wire forms rely on.
static_assert(sizeof(BOOL) == 4 && std::is_signed_v<BOOL>);
static_assert(sizeof(LONG) == 4 && std::is_signed_v<LONG>);
static_assert(sizeof(DWORD) == 4 && std::is_unsigned_v<DWORD>);
static_assert(sizeof(ULONG) == 4 && sizeof(UINT) == 4 && sizeof(INT) == 4);
static_assert(sizeof(WORD) == 2 && sizeof(SHORT) == 2 && sizeof(USHORT) == 2 && sizeof(BYTE) == 1);
static_assert(sizeof(LONGLONG) == 8 && sizeof(ULONGLONG) == 8);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
static_assert(sizeof(LRESULT) == sizeof(void*) && std::is_signed_v<LRESULT>);
static_assert(sizeof(HRESULT) == 4 && sizeof(COLORREF) == 4);
static_assert(std::is_same_v<WCHAR, char16_t> && std::is_same_v<TCHAR, char16_t>);
static_assert(std::is_same_v<decltype(_T("x")), const char16_t (&)[2]>);
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);
static_assert(sizeof(SYSTEMTIME) == 16 && sizeof(FILETIME) == 8 && sizeof(LARGE_INTEGER) == 8);
static_assert(sizeof(CRect) == sizeof(RECT) && sizeof(CPoint) == sizeof(POINT));

TEST(WinTypes, ColourPacking)
{
    static_assert(RGB(0x12, 0x34, 0x56) == 0x00563412U);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(WinTypes, MessageParameterPacking)
{
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
    EXPECT_EQ(LOWORD(0x12345678U), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678U), 0x1234);
    EXPECT_EQ(CPoint(lp), CPoint(-5, 300));
}

TEST(WinTypes, HresultOfWin32Error)
{
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_EQ(static_cast<uint32_t>(HRESULT_FROM_WIN32(5)), 0x80070005U);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(WinGeometry, RectangleEdgesAreExclusive)
{
    const CRect rc(10, 20, 30, 40);
    EXPECT_EQ(rc.Width(), 20);
    EXPECT_EQ(rc.Height(), 20);
    EXPECT_TRUE(rc.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(rc.PtInRect(CPoint(30, 25)));
    EXPECT_FALSE(rc.PtInRect(CPoint(15, 40)));
    EXPECT_EQ(rc.CenterPoint(), CPoint(20, 30));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 5, 4, 9).IsRectEmpty());
}

TEST(WinGeometry, IntersectAndUnion)
{
    CRect r;
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    // Touching edges do not overlap, and the result is emptied.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(r.IsRectNull());
    // An empty operand is ignored by the union.
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 0, 0), CRect(3, 4, 5, 6)));
    EXPECT_EQ(r, CRect(3, 4, 5, 6));
    EXPECT_EQ(CRect(0, 0, 2, 2) | CRect(5, 5, 6, 7), CRect(0, 0, 6, 7));
    // The destination may be an operand.
    CRect a(0, 0, 10, 10);
    a &= CRect(2, 3, 20, 20);
    EXPECT_EQ(a, CRect(2, 3, 10, 10));
}

TEST(WinGeometry, OffsetInflateNormalize)
{
    CRect r(0, 0, 10, 10);
    r.OffsetRect(3, -2);
    EXPECT_EQ(r, CRect(3, -2, 13, 8));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(2, -4, 14, 10));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(3, -2, 11, 6));
    CRect n(10, 20, 0, 5);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 5, 10, 20));
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_EQ(CRect(1, 1, 2, 2) + CPoint(1, 1), CRect(2, 2, 3, 3));
}

TEST(WinGeometry, MulDivRoundsAndReportsOverflow)
{
    EXPECT_EQ(MulDiv(10, 3, 4), 8);  // 7.5 rounds away from zero
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, 4, 2), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}
