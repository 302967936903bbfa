#include "Platform/Mfc/mfc_exception.h"

#include <algorithm>

J5_IMPLEMENT_RUNTIMECLASS(CException, CObject, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CSimpleException, CException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CMemoryException, CSimpleException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CNotSupportedException, CSimpleException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CInvalidArgException, CSimpleException, 0xFFFFU, nullptr)
J5_IMPLEMENT_RUNTIMECLASS(CUserException, CSimpleException, 0xFFFFU, nullptr)

CException::~CException() = default;

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return LclCopyText(CString(), lpszError, nMaxError, pnHelpContext);
}

CString CException::LclNameText(LPCTSTR pszTemplate, const CString& strFileName)
{
    CString strText;
    strText.Format(pszTemplate, strFileName.IsEmpty() ? CString(u"an unnamed file") : strFileName);
    return strText;
}

BOOL CException::LclCopyText(const CString& strText, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    const UINT nCopy = std::min(static_cast<UINT>(strText.GetLength()), nMaxError - 1);
    std::copy_n(strText.GetString(), nCopy, lpszError);
    lpszError[nCopy] = 0;
    return strText.IsEmpty() ? FALSE : TRUE;
}

const char* CException::what() const noexcept
{
    return GetRuntimeClass()->m_lpszClassName;
}

CSimpleException::~CSimpleException() = default;

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return LclCopyText(CString(LclText()), lpszError, nMaxError, pnHelpContext);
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
