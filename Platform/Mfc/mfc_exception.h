#pragma once

// Exceptions of the PC side's framework. They are thrown by value and caught by reference
// (`catch (CFileException& e)`); they also derive from `std::exception`, so a catch of
// `std::exception` at a thread's top stops them too.

#include "Platform/Mfc/mfc_object.h"
#include "Platform/Mfc/mfc_string.h"

#include <exception>

class CException : public CObject, public std::exception {
    DECLARE_DYNAMIC(CException)
public:
    ~CException() override;

    // Copies the error text (terminated, cut to `nMaxError` - 1 characters) into the buffer;
    // FALSE with an empty buffer when the exception has no text.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    // The class name, for logs that only see a `std::exception`.
    const char* what() const noexcept override;

protected:
    CException() = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    // Copies `strText` into the caller's buffer as `GetErrorMessage` does; FALSE when empty.
    static BOOL LclCopyText(const CString& strText, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext);
    // A message with one "%s" for the file's name ("an unnamed file" when it has none).
    static CString LclNameText(LPCTSTR pszTemplate, const CString& strFileName);
};

// Exceptions that carry no data of their own; the text is fixed per class.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    ~CSimpleException() override;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

protected:
    CSimpleException() = default;
    CSimpleException(const CSimpleException&) = default;
    CSimpleException& operator=(const CSimpleException&) = default;
    virtual LPCTSTR LclText() const = 0;
};

class CMemoryException final : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    ~CMemoryException() override;

protected:
    LPCTSTR LclText() const override;
};

class CNotSupportedException final : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException() = default;
    ~CNotSupportedException() override;

protected:
    LPCTSTR LclText() const override;
};

// An index or argument outside what the called function accepts (containers, strings).
class CInvalidArgException final : public CSimpleException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException() = default;
    ~CInvalidArgException() override;

protected:
    LPCTSTR LclText() const override;
};

// An operation the user cancelled after being told why; carries no text.
class CUserException final : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
    ~CUserException() override;

protected:
    LPCTSTR LclText() const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
