#pragma once

// Serializable classes for the archive tests. Their live count shows that a failed read
// leaves no object behind.

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Mfc/mfc_object.h"

class CTestX : public CObject {
    DECLARE_SERIAL(CTestX)
public:
    CTestX() { ++s_nLive; }
    explicit CTestX(LONG n) : m_n(n) { ++s_nLive; }
    ~CTestX() override { --s_nLive; }
    void Serialize(CArchive& ar) override;
    LONG m_n = 0;
    static int s_nLive;
};

// Versionable, schema 2: reports the stored schema it was read with.
class CTestY : public CObject {
    DECLARE_SERIAL(CTestY)
public:
    CTestY() = default;
    explicit CTestY(LONG n) : m_n(n) {}
    void Serialize(CArchive& ar) override;
    LONG m_n = 0;
    UINT m_nSchemaSeen = 0;
};

// Names its own class inside `Serialize`, as the restore records do.
class CTestSelfTagged : public CObject {
    DECLARE_SERIAL(CTestSelfTagged)
public:
    void Serialize(CArchive& ar) override;
    LONG m_n = 0;
    UINT m_nSchemaSeen = 0;
};
