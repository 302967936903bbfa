#include "Platform/BoardEmulator/board_plant.h"
#include "Platform/BoardEmulator/plant_tap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The board's loopback gain: what 10 V out reads as on an input.
constexpr double kLoopGain = 0.9999610488302825;

class CLoopbackPlant final : public plat_emu::CBoardPlant {
public:
    bool Prepare(double /*dFsHz*/, uint32_t uSamplesPerFrame, uint32_t uOutCh, uint32_t uInCh) override
    {
        if (uInCh > plat_emu::kLoopMapSize)
            return false;
        m_uSamples = uSamplesPerFrame;
        m_uOutCh = uOutCh;
        m_uInCh = uInCh;
        // One delayed value per output channel and sample instant, in one ring of 52 instants.
        m_adDelay.assign(static_cast<size_t>(plat_emu::kRespDelaySamples) * uOutCh, 0.0);
        m_uPos = 0;
        return true;
    }

    void ProcessFrame(const int32_t* pOut, int32_t* pIn, const uint8_t* pLoopMap) noexcept override
    {
        const size_t uLen = m_adDelay.size();
        for (uint32_t s = 0; s < m_uSamples; ++s) {
            // Each input takes the value its output channel stored 52 instants ago, read before
            // this instant's values replace it.
            int32_t* const pInSample = pIn + static_cast<size_t>(s) * m_uInCh;
            for (uint32_t i = 0; i < m_uInCh; ++i) {
                const uint8_t ui8Src = pLoopMap[i];
                const double dAcc = ui8Src < m_uOutCh ? m_adDelay[m_uPos + ui8Src] : 0.0;
                pInSample[i] = static_cast<int32_t>(std::floor(dAcc + 0.5) + 1.0);
            }
            if (m_uOutCh == 0)
                continue;
            const int32_t* const pOutSample = pOut + static_cast<size_t>(s) * m_uOutCh;
            for (uint32_t l = 0; l < m_uOutCh; ++l)
                m_adDelay[m_uPos + l] = static_cast<double>(pOutSample[l]) * kLoopGain;
            m_uPos += m_uOutCh;
            if (m_uPos >= uLen)
                m_uPos = 0;
        }
        plat_emu::CPlantTap::FeedFrame(pOut, m_uOutCh, pIn, m_uInCh, m_uSamples);
    }

    void Reset() noexcept override
    {
        std::fill(m_adDelay.begin(), m_adDelay.end(), 0.0);
        m_uPos = 0;
        plat_emu::CPlantTap::NoteReset();
    }

private:
    uint32_t m_uSamples = 0;
    uint32_t m_uOutCh = 0;
    uint32_t m_uInCh = 0;
    std::vector<double> m_adDelay;
    size_t m_uPos = 0;  // first value of the current sample instant in `m_adDelay`
};

}  // namespace

std::unique_ptr<plat_emu::CBoardPlant> plat_emu::CreateLoopbackPlant()
{
    return std::make_unique<CLoopbackPlant>();
}
