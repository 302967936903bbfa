#include "mfc_test_objects.h"

int CTestX::s_nLive = 0;
IMPLEMENT_SERIAL(CTestX, CObject, 1)
IMPLEMENT_SERIAL(CTestY, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CTestSelfTagged, CObject, VERSIONABLE_SCHEMA | 1)

void CTestX::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_n;
    else
        ar >> m_n;
}

void CTestY::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_n;
        return;
    }
    m_nSchemaSeen = ar.GetObjectSchema();
    ar >> m_n;
}

void CTestSelfTagged::Serialize(CArchive& ar)
{
    ar.SerializeClass(RUNTIME_CLASS(CTestSelfTagged));
    if (ar.IsStoring()) {
        ar << m_n;
        return;
    }
    m_nSchemaSeen = ar.GetObjectSchema();
    ar >> m_n;
}
