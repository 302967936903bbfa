#include "j5_net_tcp_server/j5_net_tcp_server_base.h"

#include "com_system/com_module_info.h"
#include "common/log_line.h"
#include "test_record/test_record_test_info.h"

#include <deque>
#include <utility>

namespace {

using j5_plus::common::CSerialData;
using j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase;
using j5_plus::j5_net_tcp_server::NOTIFY_CODE_SET;

// The queued notifications of the running test. Entries keep their index for the life of the
// list: when the bounds are reached the oldest go and the index of the first kept entry moves
// on, so a client that polls by index never receives one entry in place of another.
class CNotifyList final {
public:
    uint64_t Count() const { return m_ui64First + m_entries.size(); }

    // The entry with that index, or null when it was dropped or is not there yet.
    const NOTIFY_CODE_SET* Find(uint64_t ui64Index) const
    {
        if (ui64Index < m_ui64First || ui64Index >= Count())
            return nullptr;
        return &m_entries[static_cast<size_t>(ui64Index - m_ui64First)];
    }

    bool Append(NOTIFY_CODE_SET&& entry)
    {
        const uint64_t ui64Size = entry.payload.GetDataSize();
        if (ui64Size > CJ5NetTcpServerBase::sm_ui64NotifyListMaxBytes)
            return false;
        while (!m_entries.empty() &&
               (m_entries.size() >= CJ5NetTcpServerBase::sm_ui64NotifyListMaxCount ||
                m_ui64Bytes + ui64Size > CJ5NetTcpServerBase::sm_ui64NotifyListMaxBytes)) {
            m_ui64Bytes -= m_entries.front().payload.GetDataSize();
            m_entries.pop_front();
            ++m_ui64First;
        }
        m_ui64Bytes += ui64Size;
        m_entries.push_back(std::move(entry));
        return true;
    }

    void Clear()
    {
        m_entries.clear();
        m_ui64First = 0;
        m_ui64Bytes = 0;
    }

private:
    std::deque<NOTIFY_CODE_SET> m_entries;
    uint64_t m_ui64First = 0;  // index of m_entries.front()
    uint64_t m_ui64Bytes = 0;  // payload bytes held
};

CNotifyList& NotifyCodeList()  // under sm_mtxLockNotifyCodeList
{
    static CNotifyList list;
    return list;
}

// The operator's test-record information, reached from several receive threads.
std::mutex& TestRecordMutex()
{
    static std::mutex mtx;
    return mtx;
}

j5_plus::test_record::CTestRecordTestInfo& TestRecordTestInfo()  // under TestRecordMutex()
{
    static j5_plus::test_record::CTestRecordTestInfo info;
    return info;
}

}  // namespace

std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockHwCtrl;
std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockDefType;
std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockOpeStat;
std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockOpeStatHead;
std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockData;
std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_mtxLockNotifyCodeList;
std::atomic<bool> j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::sm_bStopCommErr{false};

j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::CJ5NetTcpServerBase(const CJ5NetTcpServerBase& src)
    : m_bEmulation(src.m_bEmulation.load())
{
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase&
j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::operator=(const CJ5NetTcpServerBase& src)
{
    m_bEmulation.store(src.m_bEmulation.load());
    return *this;
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::~CJ5NetTcpServerBase() = default;

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::GetNotifyListCount(CSerialData* pResponse)
{
    if (pResponse == nullptr)
        return false;
    std::lock_guard lock(sm_mtxLockNotifyCodeList);
    return pResponse->Write(NotifyCodeList().Count());
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::GetNotifyList(uint32_t ui32Index,
                                                                    CSerialData* pResponse)
{
    if (pResponse == nullptr)
        return false;
    std::lock_guard lock(sm_mtxLockNotifyCodeList);
    const CNotifyList& list = NotifyCodeList();
    J5_LOG_TRACE("GetNotifyList return = " + std::to_string(list.Count()));
    const NOTIFY_CODE_SET* pEntry = list.Find(ui32Index);
    if (pEntry == nullptr)
        return false;
    const uint64_t ui64Size = pEntry->payload.GetDataSize();
    return pResponse->Write(pEntry->ui32Code) && pResponse->Write(ui64Size) &&
           (ui64Size == 0 || pResponse->Write(pEntry->payload.GetDataPtr(), ui64Size));
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::GetModuleInfo(com_system::CComModuleInfo* pModuleInfo)
{
    if (pModuleInfo == nullptr)
        return false;
    std::lock_guard lock(sm_mtxLockDefType);
    *pModuleInfo = LclModuleInfo();
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::GetTestFile(std::string* pTestFile)
{
    if (pTestFile == nullptr)
        return false;
    std::lock_guard lock(sm_mtxLockDefType);
    *pTestFile = LclTestFile();
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::GetStopCommErr()
{
    return sm_bStopCommErr.load();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::IsExcStart()
{
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::DaemonErrStop()
{
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::InterruptTestEnd()
{
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::ThreadErrStop()
{
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::HwMethodCall(j5_net::J5_MSG_TCP_CODE,
                                                                   CSerialData* pRequest, bool* pbResult,
                                                                   CSerialData* pResponse)
{
    if (pRequest == nullptr || pbResult == nullptr || pResponse == nullptr)
        return false;
    *pbResult = false;
    (void)pResponse->Finalize();
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::HwMethodCallFrom(uint32_t,
                                                                       j5_net::J5_MSG_TCP_CODE eCode,
                                                                       CSerialData* pRequest, bool* pbResult,
                                                                       CSerialData* pResponse)
{
    return HwMethodCall(eCode, pRequest, pbResult, pResponse);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::IsOwnerOnlyMethod(j5_net::J5_MSG_TCP_CODE) const
{
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::IsTestActive()
{
    return false;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::RegisterNotifyCallback()
{
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::GetTestRecordTestInfo(
    test_record::CTestRecordTestInfo* pInfo)
{
    if (pInfo == nullptr)
        return false;
    std::lock_guard lock(TestRecordMutex());
    *pInfo = TestRecordTestInfo();
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::SetTestRecordTestInfo(
    const test_record::CTestRecordTestInfo& info)
{
    std::lock_guard lock(TestRecordMutex());
    TestRecordTestInfo() = info;
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::QueueNotifyByRule(
    uint32_t ui32Code, const void* pValue, uint32_t ui32MaxCode, std::span<const NOTIFY_VALUE_RULE> rules)
{
    if (ui32Code > ui32MaxCode)
        return false;
    NOTIFY_VALUE_KIND eKind = NOTIFY_VALUE_NONE;
    for (const NOTIFY_VALUE_RULE& rule : rules)
        if (rule.ui32Code == ui32Code)
            eKind = rule.eKind;

    CSerialData payload;
    bool bWritten = true;
    switch (eKind) {
    case NOTIFY_VALUE_NONE:
        break;
    case NOTIFY_VALUE_UINT64:
        if (pValue == nullptr)
            return false;
        bWritten = payload.Write(*static_cast<const uint64_t*>(pValue));
        break;
    case NOTIFY_VALUE_DOUBLE:
        if (pValue == nullptr)
            return false;
        bWritten = payload.Write(*static_cast<const double*>(pValue));
        break;
    case NOTIFY_VALUE_INT32:
        if (pValue == nullptr)
            return false;
        bWritten = payload.Write(*static_cast<const int32_t*>(pValue));
        break;
    case NOTIFY_VALUE_INT32_OR_ZERO:
        bWritten = payload.Write(pValue != nullptr ? *static_cast<const int32_t*>(pValue) : int32_t{0});
        break;
    }
    return bWritten && QueueNotify(ui32Code, std::move(payload));
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::QueueNotify(uint32_t ui32Code, CSerialData payload)
{
    NOTIFY_CODE_SET entry;
    entry.ui32Code = ui32Code;
    entry.payload = std::move(payload);
    if (entry.payload.GetDataSize() != 0)
        (void)entry.payload.Finalize();
    std::lock_guard lock(sm_mtxLockNotifyCodeList);
    return NotifyCodeList().Append(std::move(entry));
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::ClearNotifyList()
{
    std::lock_guard lock(sm_mtxLockNotifyCodeList);
    NotifyCodeList().Clear();
}

j5_plus::com_system::CComModuleInfo& j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::LclModuleInfo()
{
    static com_system::CComModuleInfo moduleInfo;
    return moduleInfo;
}

std::string& j5_plus::j5_net_tcp_server::CJ5NetTcpServerBase::LclTestFile()
{
    static std::string strTestFile;
    return strTestFile;
}
