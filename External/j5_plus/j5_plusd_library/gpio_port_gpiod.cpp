#include "common/log_line.h"
#include "j5_plusd_library/gpio_port.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include <gpiod.h>

namespace {

using namespace j5_plus::j5_plusd_library;

constexpr const char* kConsumer = "j5_plusd";
constexpr uint32_t kFirstPin = 4;
// Edges drained per reading of the power button: a bouncing contact gives a handful; the bound
// keeps a line that chatters without end from holding the reading.
constexpr int32_t kMaxEdgesPerRead = 64;

struct ChipCloser {
    void operator()(gpiod_chip* pChip) const noexcept { gpiod_chip_close(pChip); }
};

class CGpioPortGpiod final : public CGpioPort {
public:
    explicit CGpioPortGpiod(GpioLineConfig config) : m_config(std::move(config)) {}
    ~CGpioPortGpiod() override { Close(); }

    bool Open() override
    {
        if (m_pChip)
            return true;
        std::unique_ptr<gpiod_chip, ChipCloser> pChip(gpiod_chip_open_lookup(m_config.strChip.c_str()));
        if (!pChip) {
            J5_LOG_ERROR("GPIO chip open error! chip = " + m_config.strChip +
                         ", errno=" + std::to_string(errno) + ":" + std::strerror(errno));
            return false;
        }
        const int iInputFlags = m_config.bInputsActiveLow ? GPIOD_LINE_REQUEST_FLAG_ACTIVE_LOW : 0;
        std::array<gpiod_line*, 4> apOutputs{};
        for (size_t i = 0; i < apOutputs.size(); ++i) {
            if (m_config.aiOutputLine[i] < 0)
                continue;
            apOutputs[i] = LclRequest(pChip.get(), m_config.aiOutputLine[i], [](gpiod_line* pLine) {
                return gpiod_line_request_output(pLine, kConsumer, 0);
            });
            if (apOutputs[i] == nullptr)
                return false;
        }
        gpiod_line* pFan = nullptr;
        gpiod_line* pButton = nullptr;
        gpiod_line* pReset = nullptr;
        const auto input = [&](gpiod_line* pLine) {
            return gpiod_line_request_input_flags(pLine, kConsumer, iInputFlags);
        };
        if (m_config.iFanErrorLine >= 0 &&
            (pFan = LclRequest(pChip.get(), m_config.iFanErrorLine, input)) == nullptr)
            return false;
        if (m_config.iResetRequestLine >= 0 &&
            (pReset = LclRequest(pChip.get(), m_config.iResetRequestLine, input)) == nullptr)
            return false;
        if (m_config.iPowerButtonLine >= 0 &&
            (pButton = LclRequest(pChip.get(), m_config.iPowerButtonLine, [&](gpiod_line* pLine) {
                 return gpiod_line_request_both_edges_events_flags(pLine, kConsumer, iInputFlags);
             })) == nullptr)
            return false;
        // Closing the chip releases every line requested through it.
        m_pChip = std::move(pChip);
        m_apOutputs = apOutputs;
        m_pFan = pFan;
        m_pButton = pButton;
        m_pReset = pReset;
        return true;
    }

    void Close() noexcept override
    {
        m_apOutputs.fill(nullptr);
        m_pFan = m_pButton = m_pReset = nullptr;
        m_pChip.reset();
    }

    bool SetPinLevel(uint32_t ui32Pin, bool bLevel) override
    {
        if (ui32Pin < kFirstPin || ui32Pin - kFirstPin >= m_apOutputs.size())
            return false;
        gpiod_line* pLine = m_apOutputs[ui32Pin - kFirstPin];
        return pLine != nullptr && gpiod_line_set_value(pLine, bLevel ? 1 : 0) == 0;
    }

    bool ReadInputs(GpioInputLevels& levels) override
    {
        if (!m_pChip)
            return false;
        GpioInputLevels now;
        if (!LclReadLevel(m_pFan, now.bFanError) || !LclReadLevel(m_pReset, now.bResetRequest) ||
            !LclReadLevel(m_pButton, now.bPowerButton))
            return false;
        if (m_pButton != nullptr) {
            timespec tsNoWait{0, 0};
            for (int32_t i = 0; i < kMaxEdgesPerRead && gpiod_line_event_wait(m_pButton, &tsNoWait) == 1;
                 ++i) {
                gpiod_line_event ev{};
                if (gpiod_line_event_read(m_pButton, &ev) != 0)
                    break;
                now.bPowerButton = true;
            }
        }
        levels = now;
        return true;
    }

private:
    template <typename Request>
    gpiod_line* LclRequest(gpiod_chip* pChip, int32_t iOffset, Request&& request)
    {
        gpiod_line* pLine = gpiod_chip_get_line(pChip, static_cast<unsigned int>(iOffset));
        if (pLine == nullptr || request(pLine) != 0) {
            J5_LOG_ERROR("GPIO line request error! chip = " + m_config.strChip +
                         ", line = " + std::to_string(iOffset) + ", errno=" + std::to_string(errno) + ":" +
                         std::strerror(errno));
            return nullptr;
        }
        return pLine;
    }

    // A line that is not wired reads as inactive.
    static bool LclReadLevel(gpiod_line* pLine, bool& bActive)
    {
        bActive = false;
        if (pLine == nullptr)
            return true;
        const int iValue = gpiod_line_get_value(pLine);
        if (iValue < 0)
            return false;
        bActive = iValue == 1;
        return true;
    }

    GpioLineConfig m_config;
    std::unique_ptr<gpiod_chip, ChipCloser> m_pChip;
    std::array<gpiod_line*, 4> m_apOutputs{};  // owned by the chip
    gpiod_line* m_pFan = nullptr;
    gpiod_line* m_pButton = nullptr;
    gpiod_line* m_pReset = nullptr;
};

}  // namespace

bool j5_plus::j5_plusd_library::IsGpiodAvailable()
{
    return true;
}

std::unique_ptr<j5_plus::j5_plusd_library::CGpioPort>
j5_plus::j5_plusd_library::CreateGpioPortGpiod(const GpioLineConfig& config)
{
    return std::make_unique<CGpioPortGpiod>(config);
}
