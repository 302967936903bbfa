#pragma once

#include "j5_net_udp_client/j5_net_udp_client_elm.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace j5_plus::j5_net_udp_client {

// An ordered list of records, each owned by value; positions count from 0 in insertion order.
// Keeping positions below `GetElmNum` for `GetElmByIndex`, `operator[]` and `DeleteElmByIndex`
// is the caller's duty (a position past the end of a lookup is a broken invariant; a delete
// past the end does nothing).
template <typename Elm>
class CJ5NetUdpClientElmList {
public:
    CJ5NetUdpClientElmList() = default;
    CJ5NetUdpClientElmList(const CJ5NetUdpClientElmList&) = default;
    CJ5NetUdpClientElmList& operator=(const CJ5NetUdpClientElmList&) = default;
    // The other list is left empty.
    CJ5NetUdpClientElmList(CJ5NetUdpClientElmList&& other) noexcept : m_aElm(std::move(other.m_aElm))
    {
        other.m_aElm.clear();
    }
    CJ5NetUdpClientElmList& operator=(CJ5NetUdpClientElmList&& other) noexcept
    {
        if (this != &other) {
            m_aElm = std::move(other.m_aElm);
            other.m_aElm.clear();
        }
        return *this;
    }
    virtual ~CJ5NetUdpClientElmList() = default;

    // Equal when the counts agree and each element equals the one at the same position.
    bool operator==(const CJ5NetUdpClientElmList& other) const { return m_aElm == other.m_aElm; }

    void Add(Elm& elm) { m_aElm.push_back(elm); }
    void Add(const Elm& elm) { m_aElm.push_back(elm); }
    // False when the position is not below the count; else the copy goes before that element.
    bool Insert(uint64_t ui64Pos, Elm& elm) { return Insert(ui64Pos, static_cast<const Elm&>(elm)); }
    bool Insert(uint64_t ui64Pos, const Elm& elm)
    {
        if (ui64Pos >= m_aElm.size())
            return false;
        m_aElm.insert(m_aElm.begin() + static_cast<std::ptrdiff_t>(ui64Pos), elm);
        return true;
    }
    // False when the position is not below the count; else that element is overwritten.
    bool Change(uint64_t ui64Pos, const Elm& elm)
    {
        if (ui64Pos >= m_aElm.size())
            return false;
        m_aElm[ui64Pos] = elm;
        return true;
    }
    void DeleteElmByIndex(uint64_t ui64Pos)
    {
        if (ui64Pos < m_aElm.size())
            m_aElm.erase(m_aElm.begin() + static_cast<std::ptrdiff_t>(ui64Pos));
    }
    void DeleteAll() { m_aElm.clear(); }
    void Clear() { m_aElm.clear(); }
    uint64_t GetElmNum() const { return m_aElm.size(); }
    const Elm& GetElmByIndex(uint64_t ui64Pos) const { return m_aElm.at(ui64Pos); }
    const Elm& operator[](uint64_t ui64Pos) const { return m_aElm.at(ui64Pos); }
    Elm& operator[](uint64_t ui64Pos) { return m_aElm.at(ui64Pos); }

protected:
    const std::vector<Elm>& LclGetList() const { return m_aElm; }
    // Replaced by copies of `aElm`; given the list's own elements, nothing happens.
    void LclSetList(const std::vector<Elm>& aElm)
    {
        if (&aElm != &m_aElm)
            m_aElm = aElm;
    }

private:
    std::vector<Elm> m_aElm;
};

// The device information records that discovery collects, in arrival order.
class CJ5NetUdpClientDeviceInfoList final : public CJ5NetUdpClientElmList<CJ5NetUdpClientDeviceInfoElm> {
public:
    CJ5NetUdpClientDeviceInfoList() = default;
    CJ5NetUdpClientDeviceInfoList(const CJ5NetUdpClientDeviceInfoList&) = default;
    CJ5NetUdpClientDeviceInfoList(CJ5NetUdpClientDeviceInfoList&&) noexcept = default;
    CJ5NetUdpClientDeviceInfoList& operator=(const CJ5NetUdpClientDeviceInfoList&) = default;
    CJ5NetUdpClientDeviceInfoList& operator=(CJ5NetUdpClientDeviceInfoList&&) noexcept = default;
    ~CJ5NetUdpClientDeviceInfoList() override;

    const std::vector<CJ5NetUdpClientDeviceInfoElm>& GetDeviceInfoElmList() const { return LclGetList(); }
    void SetDeviceInfoElmList(const std::vector<CJ5NetUdpClientDeviceInfoElm>& aElm) { LclSetList(aElm); }
};

// A list of extended information records.
class CJ5NetUdpClientDeviceExInfoList final : public CJ5NetUdpClientElmList<CJ5NetUdpClientDeviceExInfoElm> {
public:
    CJ5NetUdpClientDeviceExInfoList() = default;
    CJ5NetUdpClientDeviceExInfoList(const CJ5NetUdpClientDeviceExInfoList&) = default;
    CJ5NetUdpClientDeviceExInfoList(CJ5NetUdpClientDeviceExInfoList&&) noexcept = default;
    CJ5NetUdpClientDeviceExInfoList& operator=(const CJ5NetUdpClientDeviceExInfoList&) = default;
    CJ5NetUdpClientDeviceExInfoList& operator=(CJ5NetUdpClientDeviceExInfoList&&) noexcept = default;
    ~CJ5NetUdpClientDeviceExInfoList() override;

    const std::vector<CJ5NetUdpClientDeviceExInfoElm>& GetDeviceExInfoElmList() const { return LclGetList(); }
    void SetDeviceExInfoElmList(const std::vector<CJ5NetUdpClientDeviceExInfoElm>& aElm) { LclSetList(aElm); }
};

}  // namespace j5_plus::j5_net_udp_client
