#pragma once

// A link against the broker stand-in and its energy manager, in-process on a free port, with
// what the link's callbacks reported.

#include "micro_protocol_client/message_codec.h"
#include "micro_protocol_client/message_data.h"
#include "support/bytes.h"
#include "support/wait_until.h"
#include "wrx_ctrl/wrx_ctrl.h"

#include "Platform/EnergyManager/em_broker.h"
#include "Platform/EnergyManager/energy_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wrx_test {

using namespace std::chrono_literals;
using j5_plus::micro_protocol_client::CMessageData;
using j5_plus::wrx_ctrl::CWrxCtrl;
using j5_plus::wrx_ctrl::CWrxCtrlErrorInfo;
using j5_plus::wrx_ctrl::CWrxCtrlParam;
namespace wrxctrldef = j5_plus::wrx_ctrl::wrxctrldef;

// What the callbacks saw; they run on the link's threads.
struct Reports {
    std::mutex mtx;
    std::vector<wrxctrldef::WRX_ERROR> errors;
    std::vector<wrxctrldef::EM_STATE> states;
    std::vector<CWrxCtrlErrorInfo> infos;

    std::vector<wrxctrldef::WRX_ERROR> Errors()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return errors;
    }
    std::vector<wrxctrldef::EM_STATE> States()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return states;
    }
    std::vector<CWrxCtrlErrorInfo> Infos()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return infos;
    }
    bool HasError(wrxctrldef::WRX_ERROR e)
    {
        const auto v = Errors();
        return std::find(v.begin(), v.end(), e) != v.end();
    }
    bool LastStateIs(wrxctrldef::EM_STATE s)
    {
        const auto v = States();
        return !v.empty() && v.back() == s;
    }

    static void OnError(wrxctrldef::WRX_ERROR e, void* p)
    {
        auto* r = static_cast<Reports*>(p);
        std::lock_guard<std::mutex> lock(r->mtx);
        r->errors.push_back(e);
    }
    static void OnState(wrxctrldef::EM_STATE s, void* p)
    {
        auto* r = static_cast<Reports*>(p);
        std::lock_guard<std::mutex> lock(r->mtx);
        r->states.push_back(s);
    }
    static void OnErrorInfo(const CWrxCtrlErrorInfo& info, void* p)
    {
        auto* r = static_cast<Reports*>(p);
        std::lock_guard<std::mutex> lock(r->mtx);
        r->infos.push_back(info);
    }
};

// The entries of a stored object, in order.
inline std::vector<std::string> KeysOf(const CMessageData& value)
{
    return value.GetKeyNameList();
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_broker.Start());
        m_pManager = std::make_unique<plat_em::CEnergyManager>(m_broker, "em:1");
    }

    void TearDown() override { m_link.FinishComm(); }

    CWrxCtrlParam Param(bool bUseWrx) const
    {
        CWrxCtrlParam p;
        p.SetDefault();
        p.SetURI("127.0.0.1");
        p.SetPortNo(m_broker.Port());
        p.SetMBEnable(true);
        p.SetUseWrx(bUseWrx);
        return p;
    }

    // Starts the link the way the engines do: parameters, then `BeginComm` with the callbacks.
    ::testing::AssertionResult Begin(bool bUseWrx)
    {
        m_link.SetWrxCtrlParam(Param(bUseWrx));
        bool bCommError = true;
        const bool bOk = m_link.BeginComm(&bCommError, &Reports::OnError, &Reports::OnState,
                                          &Reports::OnErrorInfo, &m_reports);
        if (!bOk || bCommError)
            return ::testing::AssertionFailure() << "BeginComm " << bOk << ", flag " << bCommError;
        return ::testing::AssertionSuccess();
    }

    // The value last stored on a topic, decoded.
    CMessageData Stored(const std::string& strTopic) const
    {
        CMessageData value;
        const auto entry = m_broker.GetEntry(strTopic);
        if (entry.has_value())
            (void)j5_plus::micro_protocol_client::messagecodec::DecodePackedValue(
                entry->value.data(), entry->value.size(), &value);
        return value;
    }

    plat_em::CEmBroker m_broker;
    std::unique_ptr<plat_em::CEnergyManager> m_pManager;
    Reports m_reports;
    CWrxCtrl m_link;  // declared last: ends first, while the broker still runs
};

}  // namespace wrx_test
