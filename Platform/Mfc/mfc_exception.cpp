#include "Platform/Mfc/mfc_exception.h"

#include "Platform/Win/win_text.h"

J5_IMPLEMENT_RUNTIMECLASS(CException, CObject, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CSimpleException, CException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CMemoryException, CSimpleException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CNotSupportedException, CSimpleException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CInvalidArgException, CSimpleException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CUserException, CSimpleException, 0xFFFFU, nullptr)

CException::~CException() = default;

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        lpszError[0] = 0;
    return FALSE;
}

const char* CException::what() const noexcept
{
    return GetRuntimeClass()->m_lpszClassName;
}

CSimpleException::~CSimpleException() = default;

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    const char16_t* pszText = LclText();
    const size_t nLen = plat_win::WideLength(pszText);
    const size_t nCopy = nLen < nMaxError - 1 ? nLen : nMaxError - 1;
    for (size_t i = 0; i < nCopy; ++i)
        lpszError[i] = pszText[i];
    lpszError[nCopy] = 0;
    return nLen > 0 ? TRUE : FALSE;
}

CMemoryException::~CMemoryException() = default;
LPCTSTR CMemoryException::LclText() const
{
    return u"Out of memory.";
}

CNotSupportedException::~CNotSupportedException() = default;
LPCTSTR CNotSupportedException::LclText() const
{
    return u"The operation is not supported.";
}

CInvalidArgException::~CInvalidArgException() = default;
LPCTSTR CInvalidArgException::LclText() const
{
    return u"An argument is not valid.";
}

CUserException::~CUserException() = default;
LPCTSTR CUserException::LclText() const
{
    return u"";
}

void AfxThrowMemoryException()
{
    throw CMemoryException();
}

void AfxThrowNotSupportedException()
{
    throw CNotSupportedException();
}

void AfxThrowInvalidArgException()
{
    throw CInvalidArgException();
}

void AfxThrowUserException()
{
    throw CUserException();
}
